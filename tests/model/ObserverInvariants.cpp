/*
 * Checks an observer's sticker features without the model, reading only its nodes and the features
 * they hold. The two checks answer with text, one entry per fault, and an empty vector means
 * nothing was found. A snapshot has to be taken before an update so that the comparison afterwards
 * can tell which features moved. Nodes are named by their position in GetNodes(), so an index in a
 * message refers to the tree as it is at the time of the check.
 */
#include "ObserverInvariants.h"

#include <algorithm>
#include <map>

#include "CountingSticker.h"
#include "KELRbaStickerFeature.h"
#include "StickerFeatureAt.h"
#include "StickerFeatureTestOnlyAccess.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"

namespace {

// Whether the feature handed out a list; the copy is disposed of.
bool recorded(KELListPtrKELBaseUnknown* copy) {
  // Each getter call hands out its own copy, so a non-null one has to be disposed of here. An
  // empty list still counts as recorded, since only null means no list.
  if (!copy) return false;
  DisposeOfStickerList(copy);
  return true;
}

}  // namespace

std::vector<std::string> CheckObserverInvariants(const VisSGObserver& observer,
                                                 bool nearestFathers) {
  std::vector<std::string> faults;
  const std::vector<VisSGOccurrenceNode*> nodes = observer.GetNodes();
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    KELRbaStickerFeature* feature = StickerFeatureAt(nodes[index]);
    if (!feature) continue;
    const auto where = [index] { return "node " + std::to_string(index) + ": "; };
    if (feature->GetFeatureId() != KELRbaStickerFeature::FeatureId)
      faults.push_back(where() + "feature id " + std::to_string(feature->GetFeatureId()));
    if (!recorded(feature->GetStickers()) && !recorded(feature->GetFaceStickers()))
      faults.push_back(where() + "a feature with neither list");
    const KELRbaStickerFeature* father = StickerFeatureTestOnlyAccess::Father(*feature);

    // One walk up the parents finds the nearest feature and looks for the linked one. The link is
    // only compared as an address, not followed, so a link to a destroyed feature can be tested
    // too.
    const KELRbaStickerFeature* nearest = nullptr;
    // A null link passes this test, but with nearestFathers it is still reported when some node
    // above holds a feature.
    bool fatherAbove = father == nullptr;
    for (const VisSGOccurrenceNode* above = nodes[index]->_Parent; above; above = above->_Parent) {
      const KELRbaStickerFeature* held = StickerFeatureAt(above);
      if (!nearest) nearest = held;
      if (held && held == father) fatherAbove = true;
    }
    if (!fatherAbove)
      faults.push_back(where() + "father link to a feature that no node above holds");
    else if (nearestFathers && father != nearest)
      faults.push_back(where() + "father link is not the nearest feature above");
  }
  return faults;
}

FeatureSnapshot SnapshotFeatures(const VisSGObserver& observer) {
  FeatureSnapshot snapshot;
  for (const VisSGOccurrenceNode* node : observer.GetNodes())
    snapshot.emplace_back(node, StickerFeatureAt(node));
  return snapshot;
}

int HeldStickerLists(const VisSGObserver& observer) {
  int lists = 0;
  for (const VisSGOccurrenceNode* node : observer.GetNodes())
    if (const KELRbaStickerFeature* feature = StickerFeatureAt(node))
      lists += StickerFeatureTestOnlyAccess::HeldLists(*feature);
  return lists;
}

std::vector<std::string> CheckNothingChangedBelowStops(
    const VisSGObserver& observer, const FeatureSnapshot& before,
    const std::vector<const VisSGOccurrenceNode*>& stops,
    const std::vector<const VisSGOccurrenceNode*>& reached) {
  std::vector<std::string> faults;
  if (stops.empty()) return faults;
  const std::map<const VisSGOccurrenceNode*, const KELRbaStickerFeature*> held(before.begin(),
                                                                               before.end());
  const std::vector<VisSGOccurrenceNode*> nodes = observer.GetNodes();
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    const VisSGOccurrenceNode* node = nodes[index];
    if (std::find(reached.begin(), reached.end(), node) != reached.end()) continue;
    bool belowStop = false;
    // The walk starts at the parent, so a stop's own feature may change; only what lies below it
    // must not.
    for (const VisSGOccurrenceNode* above = node->_Parent; above && !belowStop;
         above = above->_Parent)
      belowStop = std::find(stops.begin(), stops.end(), above) != stops.end();
    if (!belowStop) continue;
    // A node missing from the snapshot was made since, and must hold no feature.
    const auto found = held.find(node);
    if (StickerFeatureAt(node) != (found == held.end() ? nullptr : found->second))
      faults.push_back("node " + std::to_string(index) +
                       ": its feature changed below a node where the update stopped");
  }
  return faults;
}
