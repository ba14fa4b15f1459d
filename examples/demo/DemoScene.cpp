/*
 * Holds reps, stickers and views together and lets go of them in a fixed order at the end. Reps
 * are found by name or by address. Stickers go by name: ListOf turns names into a list of
 * pointers, which the setters pass to a rep's sticker source.
 */
#include "DemoScene.h"

#include "KELListPtrKELBaseUnknown.h"
#include "KELRbaStickerFeature.h"

DemoScene::~DemoScene() {
  // Inside a View the observer also goes before its handler, as members are destroyed in reverse
  // order of declaration.
  _Views.clear();  // an observer erases its features through its handler, so it goes first
  for (KELRep* rep : _Reps) rep->Release();
  for (auto& [name, sticker] : _Stickers) sticker->Release();
}

KELRep* DemoScene::Add(KELRep* rep, std::string name) {
  _Reps.push_back(rep);
  // emplace leaves an earlier entry alone, so of two reps added as "bolt" Rep finds the first,
  // while NameOf answers for both.
  _RepsByName.emplace(name, rep);
  _Names[rep] = std::move(name);
  return rep;
}

DemoScene::View& DemoScene::AddView(std::string name, KELRep& root) {
  View view{std::move(name), std::make_unique<KELRbaStickerHandler>(),
            std::make_unique<VisSGObserver>(root)};
  // The observer gets a bare pointer. The handler sits on the heap, so its address holds when the
  // View moves into _Views or the vector grows.
  view.observer->RegisterHandler(KELRbaStickerFeature::FeatureId, view.handler.get());
  return _Views.emplace_back(std::move(view));
}

KELRep* DemoScene::Rep(const std::string& name) const {
  const auto found = _RepsByName.find(name);
  return found == _RepsByName.end() ? nullptr : found->second;
}

const std::string& DemoScene::NameOf(const KELRep* rep) const {
  const auto found = _Names.find(rep);
  static const std::string unknown = "?";
  return found == _Names.end() ? unknown : found->second;
}

DemoSticker* DemoScene::Sticker(const std::string& name) {
  // Bound by reference, so that the sticker made below lands in the map slot itself.
  DemoSticker*& sticker = _Stickers[name];
  if (!sticker) sticker = new DemoSticker(name);
  return sticker;
}

std::unique_ptr<KELListPtrKELBaseUnknown> DemoScene::ListOf(
    const std::vector<std::string>& stickers) {
  if (stickers.empty()) return nullptr;
  auto list = std::make_unique<KELListPtrKELBaseUnknown>(0);
  for (const std::string& name : stickers) list->Append(Sticker(name));
  return list;
}

// A sticker source keeps a copy of what it is given, with references of its
// own: the list given carries none.
void DemoScene::SetObjectStickers(KELRep& rep, const std::vector<std::string>& stickers) {
  rep.GetStickerSource().SetObjectStickers(ListOf(stickers).get());
}

void DemoScene::SetFaceStickers(KELRep& rep, int face, const std::vector<std::string>& stickers) {
  rep.GetStickerSource().SetFaceStickers(face, ListOf(stickers).get());
}
