#include "DemoScene.h"

#include <algorithm>

#include "KEL3DBagRep.h"
#include "KEL3DCustomRep.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELSurfacicRep.h"
#include "StickerModule.h"
#include "VisSGOccurrenceNode.h"

namespace {
constexpr unsigned int kStickerFeatureId = 6;
}  // namespace

DemoScene::DemoScene(const StickerModule& module) {
  Add(new KELSurfacicRep, "body", {});
  Add(new KELSurfacicRep, "wheel", {});
  Add(new KEL3DBagRep, "front-axle", {"wheel"});
  Add(new KEL3DBagRep, "rear-axle", {"wheel"});
  Add(new KEL3DCustomRep, "dashboard", {});
  Add(new KEL3DBagRep, "car", {"body", "front-axle", "rear-axle", "dashboard"});
  // Fathers first, for whoever walks the list.
  std::reverse(_Reps.begin(), _Reps.end());

  for (const char* name : {"main view", "detail view"}) {
    View view{name, std::unique_ptr<VisSGOccurrenceFeatureGenericHandler>(module.NewHandler()),
              std::make_unique<VisSGObserver>(*Rep("car"))};
    if (!view.handler) _Ready = false;
    view.observer->RegisterHandler(kStickerFeatureId, view.handler.get());
    _Views.push_back(std::move(view));
  }
  VisSGObserver& detail = *_Views[1].observer;
  VisSGOccurrenceNode* rearAxle =
      detail.CreateNewNodeForRep(*detail.GetRootNode(), *Rep("rear-axle"), nullptr);
  if (rearAxle)
    rearAxle->_StateFlags =
        VisSGOccurrenceNode::kDoNotDescend | VisSGOccurrenceNode::kNotifyOnUpdate;
}

DemoScene::~DemoScene() {
  _Views.clear();  // an observer erases its features through its handler, so it goes first
  for (KELRep* rep : _Reps) rep->Release();
  for (auto& [name, sticker] : _Stickers) sticker->Release();
}

KELRep* DemoScene::Add(KELRep* rep, const std::string& name,
                       std::initializer_list<const char*> children) {
  for (const char* child : children) rep->AddChild(Rep(child));
  _Reps.push_back(rep);
  _RepsByName[name] = rep;
  return rep;
}

KELRep* DemoScene::Rep(const std::string& name) const { return _RepsByName.at(name); }

const std::string& DemoScene::NameOf(const KELRep* rep) const {
  for (const auto& [name, known] : _RepsByName)
    if (known == rep) return name;
  static const std::string unknown = "?";
  return unknown;
}

DemoSticker* DemoScene::Sticker(const std::string& name) {
  DemoSticker*& sticker = _Stickers[name];
  if (!sticker) sticker = new DemoSticker(name);
  return sticker;
}

std::unique_ptr<KELListPtrKELBaseUnknown> DemoScene::ListOf(
    std::initializer_list<const char*> stickers) {
  auto list = std::make_unique<KELListPtrKELBaseUnknown>(0);
  for (const char* name : stickers) list->Append(Sticker(name));
  return list;
}

// A sticker source keeps a copy of what it is given, with references of its
// own: the list given carries none.
void DemoScene::SetObjectStickers(const std::string& rep,
                                  std::initializer_list<const char*> stickers) {
  Rep(rep)->GetStickerSource().SetObjectStickers(ListOf(stickers).get());
}

void DemoScene::SetFaceStickers(const std::string& rep, int face,
                                std::initializer_list<const char*> stickers) {
  Rep(rep)->GetStickerSource().SetFaceStickers(face, ListOf(stickers).get());
}

void DemoScene::DropObjectStickers(const std::string& rep) {
  Rep(rep)->GetStickerSource().SetObjectStickers(nullptr);
}

void DemoScene::ClearStickers(const std::string& rep) { Rep(rep)->GetStickerSource().Clear(); }
