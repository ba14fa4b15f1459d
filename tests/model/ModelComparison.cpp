/*
 * Checks one observer's real scene against the model and returns a line of text for each
 * difference it reports. RealNodes first maps the live model nodes to the real nodes in their
 * places. CompareWithModel needs that map to be complete before it goes on to features, hook
 * order, creations and notifications, so a mismatch in the node set ends the comparison early.
 * Features hand out their lists with references, and compareList disposes of each list whatever
 * the result.
 */
#include "ModelComparison.h"

#include <algorithm>
#include <sstream>

#include "CountingSticker.h"
#include "HookListing.h"
#include "KELRbaStickerFeature.h"
#include "KELRep.h"
#include "StickerFeatureAt.h"
#include "StickerFeatureTestOnlyAccess.h"
#include "UnscriptedObserverAnswers.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"

namespace {

// A negative entry stands for a null element: {2, -1} gives sticker 2, then null. Other entries
// must be valid indexes into objects.stickers.
std::vector<KELBaseUnknown*> expectedElements(const PlannedList& list, const RoadObjects& objects) {
  std::vector<KELBaseUnknown*> elements;
  for (int sticker : list) elements.push_back(sticker < 0 ? nullptr : objects.stickers[sticker]);
  return elements;
}

// Names each pointer by its index in objects.stickers, as in [s2 null foreign], where foreign is a
// pointer that is none of them. Pointers are only compared, not followed, so the elements may
// already have been released.
std::string describe(const std::vector<KELBaseUnknown*>& elements, const RoadObjects& objects) {
  std::ostringstream text;
  text << '[';
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (index) text << ' ';
    int found = -1;
    for (std::size_t sticker = 0; sticker < objects.stickers.size(); ++sticker)
      if (objects.stickers[sticker] == elements[index]) found = static_cast<int>(sticker);
    if (!elements[index])
      text << "null";
    else if (found >= 0)
      text << 's' << found;
    else
      text << "foreign";
  }
  text << ']';
  return text.str();
}

// Takes a list handed out with references: its elements, then disposes of it.
std::vector<KELBaseUnknown*> takeElements(KELListPtrKELBaseUnknown* list) {
  std::vector<KELBaseUnknown*> elements = Elements(list);
  DisposeOfStickerList(list);
  return elements;
}

bool sameElements(const PlannedList& expected, KELListPtrKELBaseUnknown& actual,
                  const RoadObjects& objects) {
  if (actual.Size() != static_cast<int>(expected.size())) return false;
  // List positions start at 1 and plan indexes at 0, so position 1 is checked against expected[0].
  for (int position = 1; position <= actual.Size(); ++position) {
    const int sticker = expected[position - 1];
    if (actual[position] != (sticker < 0 ? nullptr : objects.stickers[sticker])) return false;
  }
  return true;
}

// How the list handed out differs from the expected one; empty when it does not.
std::string compareList(const std::optional<PlannedList>& expected,
                        KELListPtrKELBaseUnknown* actual, const RoadObjects& objects) {
  if (!expected || !actual) {
    if (actual) DisposeOfStickerList(actual);
    // At least one side is missing here, so the two agree only when both are. An empty list is not
    // a missing one: expecting an empty list and getting null is a difference.
    if (expected.has_value() == (actual != nullptr)) return {};
    return expected ? " is null, expected a list" : " should be null";
  }
  // Compared in place first: this runs for every feature after every operation.
  if (sameElements(*expected, *actual, objects)) {
    DisposeOfStickerList(actual);
    return {};
  }
  const std::vector<KELBaseUnknown*> want = expectedElements(*expected, objects);
  const std::vector<KELBaseUnknown*> have = takeElements(actual);
  return " is " + describe(have, objects) + ", expected " + describe(want, objects);
}

}  // namespace

// The result is indexed like the model's nodes. An entry stays null when its node was not found or
// not looked up, so callers must test it. A real node is looked up by its rep and its real father,
// which is why fathers come first.
std::vector<VisSGOccurrenceNode*> RealNodes(const StickerModel& model, int observerIndex,
                                            VisSGObserver& observer,
                                            const std::vector<KELRep*>& reps) {
  const std::vector<StickerModel::Node>& nodes = model.Observers()[observerIndex].nodes;
  std::vector<VisSGOccurrenceNode*> real(nodes.size(), nullptr);
  std::vector<bool> looked(nodes.size(), false);
  // A son may be older than its father (it was re-keyed under a new node),
  // so each node's father is looked up first, as deep as it goes.
  std::vector<int> pending;
  for (int node = 0; node < static_cast<int>(nodes.size()); ++node) {
    if (!nodes[node].alive) continue;
    // Climbs until it passes the root or meets a node already looked up; the stack is then emptied
    // from the top. With node 3 under 5 and 5 under 0, it pushes 3, 5, 0 and handles 0, 5, 3.
    for (int at = node; at >= 0 && !looked[at]; at = nodes[at].father) pending.push_back(at);
    for (; !pending.empty(); pending.pop_back()) {
      const int at = pending.back();
      const StickerModel::Node& wanted = nodes[at];
      // Marked even when the look-up fails, so no node is looked up twice.
      looked[at] = true;
      // A node without a father is the observer's root. Below a node that was not found, the sons
      // stay null as well.
      if (wanted.father < 0)
        real[at] = observer.GetRootNode();
      else if (VisSGOccurrenceNode* father = real[wanted.father])
        real[at] =
            UnscriptedObserverAnswers::FindNodeWithFather(observer, *reps[wanted.rep], father);
    }
  }
  return real;
}

std::vector<std::string> CompareWithModel(const StickerModel& model, int observerIndex,
                                          VisSGObserver& observer,
                                          const std::vector<NodeCreation>* madeNodes,
                                          const RoadObjects& objects) {
  std::vector<std::string> differences;
  const StickerModel::Observer& expected = model.Observers()[observerIndex];
  const std::vector<int> modelNodes = model.Nodes(observerIndex);
  const std::vector<VisSGOccurrenceNode*> nodes = observer.GetNodes();
  const std::string prefix = "observer " + std::to_string(observerIndex) + ": ";
  if (nodes.size() != modelNodes.size()) {
    differences.push_back(prefix + std::to_string(nodes.size()) + " nodes, expected " +
                          std::to_string(modelNodes.size()));
    return differences;
  }
  const std::vector<VisSGOccurrenceNode*> real =
      RealNodes(model, observerIndex, observer, objects.reps);
  const auto node = [&real](int index) { return index < 0 ? nullptr : real[index]; };
  // Every model node is found, and together they are the observer's nodes.
  std::vector<const VisSGOccurrenceNode*> matched;
  for (int index : modelNodes) {
    if (real[index]) {
      matched.push_back(real[index]);
      continue;
    }
    differences.push_back(prefix + "no node of rep " + std::to_string(expected.nodes[index].rep) +
                          " found where the model has node " + std::to_string(index));
    return differences;
  }
  std::vector<const VisSGOccurrenceNode*> had(nodes.begin(), nodes.end());
  // Sorted because only the set matters here. The counts are equal by now, so two model nodes that
  // map to one real node show up as a difference, as in {a, a} against {a, b}.
  std::sort(matched.begin(), matched.end());
  std::sort(had.begin(), had.end());
  if (matched != had) {
    differences.push_back(prefix + "the nodes found where the model has them are not its nodes");
    return differences;
  }

  for (int index : modelNodes) {
    const StickerModel::Node& place = expected.nodes[index];
    const VisSGOccurrenceNode* found = real[index];
    // Messages are only built for a difference: this runs after every operation.
    const auto differ = [&](const std::string& what) {
      differences.push_back(prefix + "node " + std::to_string(index) + " (rep " +
                            std::to_string(place.rep) + "): " + what);
    };
    if (found->_Parent != node(place.father)) differ("wrong father node");
    if (found->_StateFlags != place.flags)
      differ("state flags " + std::to_string(found->_StateFlags) + ", expected " +
             std::to_string(place.flags));

    KELRbaStickerFeature* feature = StickerFeatureAt(found);
    // Taken when at least one side has no feature; both lacking one is agreement. There is nothing
    // further to compare for this node then.
    if (!feature || place.feature < 0) {
      if (feature || place.feature >= 0)
        differ(feature ? "a sticker feature, expected none" : "no sticker feature, expected one");
      continue;
    }
    const StickerModel::Feature& want = model.Features()[place.feature];
    std::string difference = compareList(want.objectStickers, feature->GetStickers(), objects);
    if (!difference.empty()) differ("object stickers" + difference);
    difference = compareList(want.faceStickers, feature->GetFaceStickers(), objects);
    if (!difference.empty()) differ("face stickers" + difference);
    // Goes from the model's father feature to its model node, to the real node, to the feature
    // held there, so that father links can be compared as pointers. A father feature with a
    // negative node index gives an expected null.
    const VisSGOccurrenceNode* fatherPlace =
        want.father < 0 ? nullptr : node(model.Features()[want.father].node);
    const KELRbaStickerFeature* father = fatherPlace ? StickerFeatureAt(fatherPlace) : nullptr;
    if (StickerFeatureTestOnlyAccess::Father(*feature) != father) differ("wrong father link");
    // GetStack fills the list it is given; compareList then takes it over and disposes of it with
    // its references.
    auto* stack = new KELListPtrKELBaseUnknown(0);
    feature->GetStack(stack);
    difference = compareList(model.Stack(place.feature), stack, objects);
    if (!difference.empty()) differ("stack" + difference);
  }

  // Each rep's nodes, in the order the hook lists them.
  const std::vector<std::vector<int>> payloads = model.Payloads(observerIndex);
  // Order counts here, unlike in the node set check above: nodes listed as {b, a} instead of {a,
  // b} are a difference.
  for (std::size_t rep = 0; rep < objects.reps.size(); ++rep) {
    std::vector<VisSGOccurrenceNode*> want;
    for (int index : payloads[rep]) want.push_back(node(index));
    if (NodesListedFor(*objects.reps[rep], observer) != want)
      differences.push_back(prefix + "rep " + std::to_string(rep) + " has other nodes");
  }
  // Without recorded creations the notifications are not compared either.
  if (!madeNodes) return differences;
  const std::vector<NodeCreation>& creations = *madeNodes;
  // The sizes are compared first, so that indexing expected.creations stays in range. The loop
  // stops at the first mismatch, and one message covers them all.
  bool sameCreations = creations.size() == expected.creations.size();
  for (std::size_t index = 0; sameCreations && index < creations.size(); ++index) {
    const StickerModel::Creation& want = expected.creations[index];
    sameCreations = creations[index].father == node(want.father) &&
                    creations[index].rep == objects.reps[want.rep] &&
                    creations[index].result == node(want.result);
  }
  if (!sameCreations)
    differences.push_back(prefix + std::to_string(creations.size()) + " node creations, expected " +
                          std::to_string(expected.creations.size()) + " (or other ones)");

  const std::vector<VisSGUpdateNotification>& notifications = observer.GetUpdateNotifications();
  // Same scheme as for the creations: order matters, and each notification must carry the sticker
  // feature's flag as well as the right node.
  bool sameNotifications = notifications.size() == expected.notifications.size();
  for (std::size_t index = 0; sameNotifications && index < notifications.size(); ++index)
    sameNotifications = notifications[index]._Node == node(expected.notifications[index]) &&
                        notifications[index]._FeatureFlag == KELRbaStickerFeature::FeatureFlag;
  if (!sameNotifications)
    differences.push_back(prefix + std::to_string(notifications.size()) +
                          " update notifications, expected " +
                          std::to_string(expected.notifications.size()) + " (or other ones)");
  return differences;
}
