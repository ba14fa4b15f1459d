#include "TreeSnapshot.h"

#include <map>

#include "DemoSticker.h"
#include "KELRbaStickerFeature.h"
#include "StickerModule.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"

namespace {

constexpr unsigned int kStickerFeatureFlag = 64;

// The sticker feature that a node holds under flag 64, from its base part.
// The class's type information lives in the module, which the demo does not
// link, so the sanitizer's check of the conversion is left out.
__attribute__((no_sanitize("vptr"))) const KELRbaStickerFeature* StickerFeatureAt(
    const VisSGOccurrenceNode& node) {
  return static_cast<const KELRbaStickerFeature*>(node.GetFeature(kStickerFeatureFlag));
}

std::vector<std::string> Names(const std::vector<KELBaseUnknown*>& stickers) {
  std::vector<std::string> names;
  // Every sticker of the demo is a DemoSticker.
  for (KELBaseUnknown* sticker : stickers)
    names.push_back(sticker ? static_cast<DemoSticker*>(sticker)->Name() : "(null)");
  return names;
}

// Which rep each node of the observer stands for, from the reps' hooks.
std::map<const VisSGOccurrenceNode*, KELRep*> RepsOfNodes(VisSGObserver& observer,
                                                          const DemoScene& scene) {
  std::map<const VisSGOccurrenceNode*, KELRep*> reps;
  for (KELRep* rep : scene.Reps()) {
    const VisSGCompactList* payloads = rep->_Hook ? rep->_Hook->GetPayloads(&observer) : nullptr;
    for (const VisSGPayloadEntry* entry = payloads ? payloads->_First : nullptr; entry;
         entry = entry->_Next)
      reps[entry->_Node] = rep;
  }
  return reps;
}

}  // namespace

ViewSnapshot TakeSnapshot(DemoScene::View& view, const DemoScene& scene,
                          const StickerModule& module) {
  VisSGObserver& observer = *view.observer;
  const auto reps = RepsOfNodes(observer, scene);
  std::map<const VisSGOccurrenceNode*, std::string> paths;
  ViewSnapshot snapshot{view.name, {}};
  for (VisSGOccurrenceNode* node : observer.GetNodes()) {
    NodeSnapshot state{};
    state.node = node;
    state.parent = node->_Parent;
    const auto rep = reps.find(node);
    state.rep = rep == reps.end() ? "?" : scene.NameOf(rep->second);
    state.repClass = rep == reps.end() ? "?" : rep->second->IsA();
    state.path = (node->_Parent ? paths[node->_Parent] + "/" : "") + state.rep;
    paths[node] = state.path;
    state.stateFlags = node->_StateFlags;
    const KELRbaStickerFeature* feature = StickerFeatureAt(*node);
    state.hasFeature = feature != nullptr;
    if (feature) {
      state.objects = Names(module.Stickers(*feature, state.objectsRecorded));
      state.faces = Names(module.FaceStickers(*feature, state.facesRecorded));
      state.stack = Names(module.Stack(*feature));
    }
    for (const VisSGUpdateNotification& sent : observer.GetUpdateNotifications())
      if (sent._Node == node) state.notifications.push_back(sent._FeatureFlag);
    snapshot.nodes.push_back(std::move(state));
  }
  observer.ClearUpdateNotifications();
  return snapshot;
}
