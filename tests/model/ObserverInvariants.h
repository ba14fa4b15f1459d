#pragma once

#include <string>
#include <utility>
#include <vector>

class KELRbaStickerFeature;
class VisSGObserver;
class VisSGOccurrenceNode;

// What must hold of an observer's sticker features after any operation, one
// line per fault (empty when all holds):
// - every feature held under flag 64 has feature id 6 and at least one list;
// - every father link is null or leads to a feature held by a node strictly
//   above, never to a destroyed feature or one elsewhere;
// - with `nearestFathers`, every father link is the nearest feature above.
//   Updates that stop at a do-not-descend node, or that start without father
//   node, may rightly leave links further up, so only scenes without those
//   ask for it.
std::vector<std::string> CheckObserverInvariants(const VisSGObserver& observer,
                                                 bool nearestFathers);

// Which feature each node of an observer holds, taken before an update.
using FeatureSnapshot =
    std::vector<std::pair<const VisSGOccurrenceNode*, const KELRbaStickerFeature*>>;
FeatureSnapshot SnapshotFeatures(const VisSGObserver& observer);

// After an update whose steps stopped at `stops` (nodes with bit 0 set) and
// found or made `reached`: every node below a stop that no step reached
// holds the feature it held before (none for a node made since).
std::vector<std::string> CheckNothingChangedBelowStops(
    const VisSGObserver& observer, const FeatureSnapshot& before,
    const std::vector<const VisSGOccurrenceNode*>& stops,
    const std::vector<const VisSGOccurrenceNode*>& reached);
