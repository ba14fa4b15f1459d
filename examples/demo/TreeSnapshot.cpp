/*
 * Turns the live occurrence tree of one view into records of names, counts and flags that can be
 * printed or compared after the tree has changed. TakeSnapshot first builds lookups keyed by node
 * address, for the rep, the occurrences and the sent flags, then goes through the observer's nodes
 * once and fills a NodeSnapshot from each. Lists handed out by the feature or the rep pass through
 * TakeNames, which reads the names before it gives the references back. Taking a snapshot also
 * clears the observer's notifications, so it affects what the next one shows.
 */
#include "TreeSnapshot.h"

#include <unordered_map>
#include <unordered_set>

#include "DemoSticker.h"
#include "KELRbaStickerFeature.h"
#include "NodeOccurrences.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"

namespace {

std::vector<std::string> Names(const std::vector<KELBaseUnknown*>& stickers) {
  std::vector<std::string> names;
  // Every sticker of the demo is a DemoSticker.
  for (KELBaseUnknown* sticker : stickers)
    names.push_back(sticker ? static_cast<DemoSticker*>(sticker)->Name() : "(null)");
  return names;
}

// The names in a list handed out with one reference per element; the
// references are dropped and the list deleted, as its receiver must.
std::vector<std::string> TakeNames(KELListPtrKELBaseUnknown* list) {
  std::vector<KELBaseUnknown*> elements;
  // Positions in this list run from 1 up to and including Size().
  for (int position = 1; position <= list->Size(); ++position)
    elements.push_back((*list)[position]);
  // The names are copied before the release, since dropping the last reference may destroy the
  // sticker they are read from.
  std::vector<std::string> names = Names(elements);
  for (KELBaseUnknown* element : elements)
    if (element) element->Release();
  delete list;
  return names;
}

std::vector<std::string> ListNames(KELListPtrKELBaseUnknown* list, bool& recorded) {
  // A missing list and an empty one both give an empty vector, so `recorded` alone tells them
  // apart.
  recorded = list != nullptr;
  return list ? TakeNames(list) : std::vector<std::string>();
}

// Which rep each node of the observer stands for, from the reps' hooks.
std::unordered_map<const VisSGOccurrenceNode*, KELRep*> RepsOfNodes(VisSGObserver& observer,
                                                                    const DemoScene& scene) {
  std::unordered_map<const VisSGOccurrenceNode*, KELRep*> reps;
  for (KELRep* rep : scene.Reps()) {
    const VisSGCompactList* payloads = rep->_Hook ? rep->_Hook->GetPayloads(&observer) : nullptr;
    // Each entry names one node, so a rep with several entries is found under several nodes.
    for (const VisSGPayloadEntry* entry = payloads ? payloads->_First : nullptr; entry;
         entry = entry->_Next)
      reps[entry->_Node] = rep;
  }
  return reps;
}

// The occurrences of each node, their paths written as a sticker file
// names the scene's reps.
std::unordered_map<const VisSGOccurrenceNode*, NodeOccurrences> OccurrencesOfNodes(
    VisSGObserver& observer, const DemoScene& scene, KELRep* root) {
  if (!root) return {};
  // The set holds views, not copies, so the scene's names must stay in place until the search
  // returns.
  std::unordered_set<std::string_view> names;
  for (const KELRep* rep : scene.Reps()) names.insert(scene.NameOf(rep));
  return FindNodeOccurrences(
      observer, *root, NodeSnapshot::kPathsPerNode,
      [&scene](const KELRep& rep) -> std::string_view { return scene.NameOf(&rep); },
      [&names](std::string_view text) { return names.count(text) > 0; });
}

}  // namespace

const std::string& NodeSnapshot::Path() const {
  // Static, so that the reference returned for a node without paths stays valid.
  static const std::string none;
  return paths.empty() ? none : paths.front();
}

int ViewSnapshot::Features() const {
  int features = 0;
  for (const NodeSnapshot& node : nodes) features += node.hasFeature;
  return features;
}

int ViewSnapshot::Notifications() const {
  int notifications = 0;
  for (const NodeSnapshot& node : nodes)
    notifications += static_cast<int>(node.notifications.size());
  return notifications;
}

ViewSnapshot TakeSnapshot(DemoScene::View& view, const DemoScene& scene) {
  VisSGObserver& observer = *view.observer;
  const auto reps = RepsOfNodes(observer, scene);
  const auto root = reps.find(observer.GetRootNode());
  auto occurrences =
      OccurrencesOfNodes(observer, scene, root == reps.end() ? nullptr : root->second);
  std::unordered_map<const VisSGOccurrenceNode*, const NodeSnapshot*> byNode;
  std::unordered_map<const VisSGOccurrenceNode*, std::vector<unsigned int>> sent;
  for (const VisSGUpdateNotification& notification : observer.GetUpdateNotifications())
    sent[notification._Node].push_back(notification._FeatureFlag);
  ViewSnapshot snapshot{view.name, {}};
  const std::vector<VisSGOccurrenceNode*> nodes = observer.GetNodes();
  snapshot.nodes.reserve(nodes.size());  // byNode points into it
  for (VisSGOccurrenceNode* node : nodes) {
    NodeSnapshot state{};
    state.node = node;
    state.parent = node->_Parent;
    const auto rep = reps.find(node);
    state.repObject = rep == reps.end() ? nullptr : rep->second;
    state.rep = rep == reps.end() ? "?" : scene.NameOf(rep->second);
    state.repClass = rep == reps.end() ? "?" : rep->second->IsA();
    // The depth needs a father to come before its children in GetNodes: a node whose father is not
    // yet in byNode gets depth 0, its child 1, its grandchild 2.
    const auto father = byNode.find(node->_Parent);
    const NodeSnapshot* fatherState = father == byNode.end() ? nullptr : father->second;
    state.depth = fatherState ? fatherState->depth + 1 : 0;
    // The paths are moved out of the lookup, so a node's entry can be read only once.
    NodeOccurrences& found = occurrences[node];
    state.occurrences = found.count;
    state.paths = std::move(found.paths);
    state.stateFlags = node->_StateFlags;
    auto* feature =
        static_cast<KELRbaStickerFeature*>(node->GetFeature(KELRbaStickerFeature::FeatureFlag));
    state.hasFeature = feature != nullptr;
    if (feature) {
      state.objects = ListNames(feature->GetStickers(), state.objectsRecorded);
      state.faces = ListNames(feature->GetFaceStickers(), state.facesRecorded);
      auto* stack = new KELListPtrKELBaseUnknown(0);
      feature->GetStack(stack);
      state.stack = TakeNames(stack);
      const KELRepStickerSource* source =
          state.repObject ? &state.repObject->GetStickerSource() : nullptr;
      // Without a rep the loop does not run. A face that hands out no list is skipped, so the face
      // numbers in faceLists can have gaps.
      for (int face = 0; source && face < source->FaceCount(); ++face)
        if (KELListPtrKELBaseUnknown* list = source->HandOutFaceStickers(face))
          state.faceLists.emplace_back(face, TakeNames(list));
    }
    const auto notified = sent.find(node);
    if (notified != sent.end()) state.notifications = notified->second;
    snapshot.nodes.push_back(std::move(state));
    // Taken after the push_back, so that it points to the stored element and not to the local one,
    // which ends with this pass.
    byNode[node] = &snapshot.nodes.back();
  }
  observer.ClearUpdateNotifications();
  return snapshot;
}
