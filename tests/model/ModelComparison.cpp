/*
 * Checks one observer's real scene against the model and returns a text for each difference found;
 * an empty result means they agree. Real nodes and model occurrences are paired by their place in
 * the two node lists, and that pairing translates the model's links, such as father nodes and hook
 * lists, into the pointers expected in the real scene. Lists that a feature hands out are compared
 * by element addresses and disposed of on the way.
 */
#include "ModelComparison.h"

#include <map>
#include <sstream>

#include "CountingSticker.h"
#include "HookListing.h"
#include "KELRbaStickerFeature.h"
#include "KELRep.h"
#include "StickerFeatureAt.h"
#include "StickerFeatureTestOnlyAccess.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"

namespace {

std::vector<KELBaseUnknown*> expectedElements(const PlannedList& list, const RoadObjects& objects) {
  std::vector<KELBaseUnknown*> elements;
  // A negative number in the plan stands for a null element, any other is an index into the
  // stickers.
  for (int sticker : list) elements.push_back(sticker < 0 ? nullptr : objects.stickers[sticker]);
  return elements;
}

std::string describe(const std::vector<KELBaseUnknown*>& elements, const RoadObjects& objects) {
  std::ostringstream text;
  text << '[';
  for (std::size_t index = 0; index < elements.size(); ++index) {
    if (index) text << ' ';
    int found = -1;
    for (std::size_t sticker = 0; sticker < objects.stickers.size(); ++sticker)
      if (objects.stickers[sticker] == elements[index]) found = static_cast<int>(sticker);
    // A pointer that is none of the scenario's stickers prints as foreign: a list of the first
    // sticker, a null and a stranger reads [s0 null foreign].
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
  // The elements are read before the list goes; afterwards the pointers are only compared, never
  // followed.
  std::vector<KELBaseUnknown*> elements = Elements(list);
  DisposeOfStickerList(list);
  return elements;
}

// How the list handed out differs from the expected one; empty when it does not.
std::string compareList(const std::optional<PlannedList>& expected,
                        KELListPtrKELBaseUnknown* actual, const RoadObjects& objects) {
  // Null and an empty list are different answers. If at least one side has no list, a list handed
  // out is still disposed of, and only two missing lists agree.
  if (!expected || !actual) {
    if (actual) takeElements(actual);
    if (expected.has_value() == (actual != nullptr)) return {};
    return expected ? " is null, expected a list" : " should be null";
  }
  const std::vector<KELBaseUnknown*> want = expectedElements(*expected, objects);
  const std::vector<KELBaseUnknown*> have = takeElements(actual);
  if (want == have) return {};
  return " is " + describe(have, objects) + ", expected " + describe(want, objects);
}

}  // namespace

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
    // With unequal counts the pairing by index below would match the wrong nodes, so nothing
    // further is compared.
    return differences;
  }
  std::map<int, VisSGOccurrenceNode*> nodeOf;  // by occurrence
  // For model nodes 0, 3, 5 the second real node becomes the one of occurrence 3.
  for (std::size_t index = 0; index < nodes.size(); ++index)
    nodeOf[modelNodes[index]] = nodes[index];
  // A negative occurrence means no node; one that was not paired above makes at() throw.
  const auto node = [&nodeOf](int occurrence) {
    return occurrence < 0 ? nullptr : nodeOf.at(occurrence);
  };

  for (std::size_t index = 0; index < nodes.size(); ++index) {
    const int occurrence = modelNodes[index];
    const StickerModel::Occurrence& place = expected.occurrences[occurrence];
    const VisSGOccurrenceNode* real = nodes[index];
    // Messages are only built for a difference: this runs after every operation.
    const auto differ = [&](const std::string& what) {
      differences.push_back(prefix + "node " + std::to_string(index) + " (rep " +
                            std::to_string(place.rep) + "): " + what);
    };
    if (real->_Parent != node(model.FatherNode(observerIndex, occurrence)))
      differ("wrong father node");
    if (real->_StateFlags != place.flags)
      differ("state flags " + std::to_string(real->_StateFlags) + ", expected " +
             std::to_string(place.flags));

    KELRbaStickerFeature* feature = StickerFeatureAt(real);
    // Two absent features agree; if just one is absent, that is the difference, and there are no
    // lists to compare.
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
    // The model names a father by feature number: that feature's occurrence gives the real node,
    // and the feature on that node must be the very one the link points to.
    const VisSGOccurrenceNode* fatherPlace =
        want.father < 0 ? nullptr : node(model.Features()[want.father].occurrence);
    const KELRbaStickerFeature* father = fatherPlace ? StickerFeatureAt(fatherPlace) : nullptr;
    if (StickerFeatureTestOnlyAccess::Father(*feature) != father) differ("wrong father link");
    // GetStack fills a list given by the caller; compareList then takes it over and disposes of
    // it.
    auto* stack = new KELListPtrKELBaseUnknown(0);
    feature->GetStack(stack);
    difference = compareList(model.Stack(place.feature), stack, objects);
    if (!difference.empty()) differ("stack" + difference);
  }

  // Each rep's nodes, in the order the hook lists them.
  for (std::size_t rep = 0; rep < objects.reps.size(); ++rep) {
    std::vector<VisSGOccurrenceNode*> want;
    for (int occurrence : expected.payloads[rep]) want.push_back(node(occurrence));
    // Order counts here, and a rep with no payload must list no node.
    if (NodesListedFor(*objects.reps[rep], observer) != want)
      differences.push_back(prefix + "rep " + std::to_string(rep) + " has other nodes");
  }

  // Without a record of creations the notifications are left out as well.
  if (!madeNodes) return differences;
  const std::vector<NodeCreation>& creations = *madeNodes;
  // Unequal counts keep the loop from running, which also keeps the index within both lists; the
  // first mismatch ends it.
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
  // Each must name the expected node and carry the sticker flag. Two notifications with one wrong
  // node read as 2, expected 2 (or other ones).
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
