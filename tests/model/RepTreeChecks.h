#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "RoadPlan.h"

class KELBaseUnknown;
class KELRep;
class VisSGObserver;
class VisSGOccurrenceFeatureGenericHandler;

// What must hold of an observer's occurrence tree, worked out from the rep
// tree alone and never from a model of where nodes go: the occurrences are
// the real reps' children unfolded from the observer's root, and a descent
// from the root node finds each occurrence's node with FindNodeWithFather
// under its father node (its parent's node, or its parent's father node
// where the parent has none). One line per fault, empty when all holds.

// The real scene: reps and stickers by the plan's indices, each rep's index,
// and what each rep hands out now.
struct RepTreeScene {
  const std::vector<KELRep*>& reps;
  const std::unordered_map<const KELRep*, int>& indexOf;
  const std::vector<KELBaseUnknown*>& stickers;
  const std::vector<RepPlan>& plans;
};

// After any operation: the descent reaches every node the observer has, and
// only those; a node found for a rep is listed for that rep and has the
// father node it was looked up under (so its class is what the descent
// gives it); no two nodes of a rep share a father; FindFatherNodes answers
// the distinct father nodes of the rep's occurrences; and the tree's own
// bookkeeping agrees with itself.
std::vector<std::string> CheckNodesByDescent(VisSGObserver& observer, int root,
                                             const RepTreeScene& scene);

// After a walk from the root that nothing stopped or scripted: for every
// occurrence, the sticker feature of its node (none without node) holds the
// lists its rep hands out, none where it hands out none, and its stack is
// the object stickers of the reps on the occurrence's path, nearest first,
// each rep's from last to first, nulls skipped.
std::vector<std::string> CheckStacksByPath(VisSGObserver& observer, int root,
                                           const RepTreeScene& scene);

// Under the same conditions: every occurrence reads the same lists and stack
// as in a fresh observer of the same root notified once, whatever came
// before. The fresh observer uses `handler` and is gone when this returns.
std::vector<std::string> CheckSameAsFreshObserver(VisSGObserver& observer, int root,
                                                  const RepTreeScene& scene,
                                                  VisSGOccurrenceFeatureGenericHandler& handler);
