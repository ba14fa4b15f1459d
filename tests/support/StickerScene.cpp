/*
 * Builds a tree of named reps with counted stickers, observes it and reads back what the sticker
 * features on its nodes hold. Reps and stickers come first, then Observe, then Update or
 * Materialise, both of which dereference the observer. The lists a feature hands out carry
 * references of their own, so the readers copy the pointers and dispose of the list before
 * returning, which leaves the counts as they were.
 */
#include "StickerScene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "KELRbaStickerFeature.h"
#include "StickerFeatureAt.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOccurrenceUpdateData.h"

namespace {

// Elements of a list handed out by a feature, which is then disposed of.
std::optional<std::vector<KELBaseUnknown*>> takeElements(KELListPtrKELBaseUnknown* list) {
  // Null means that the feature records no list, which stays distinct from an empty one.
  if (!list) return std::nullopt;
  HeldStickerList owned(list);
  return Elements(list);
}

int count(const std::optional<std::vector<KELBaseUnknown*>>& elements, KELBaseUnknown* sticker) {
  return elements ? static_cast<int>(std::count(elements->begin(), elements->end(), sticker)) : 0;
}

}  // namespace

StickerScene::StickerScene() : _LiveAtStart(KELLiveComponentCount()) {}

StickerScene::~StickerScene() {
  // The observer goes before the reps it watches, and the pool, a member, is destroyed only after
  // this body. Its stickers are therefore still alive at the count below and are added to the
  // expected number.
  _Observer.reset();
  for (StickerRep* rep : _Reps) rep->Release();
  EXPECT_EQ(KELLiveComponentCount(), _LiveAtStart + CountingSticker::Alive())
      << "components other than stickers left alive";
}

CountingSticker* StickerScene::Sticker(const std::string& name) {
  CountingSticker* sticker = _Pool.Make(name);
  _Stickers.push_back(sticker);
  return sticker;
}

StickerRep* StickerScene::Rep(const std::string& name, std::initializer_list<KELRep*> children) {
  auto* rep = new StickerRep(name);
  for (KELRep* child : children) rep->AddChild(child);
  _Reps.push_back(rep);
  return rep;
}

RecordingObserver& StickerScene::Observe(KELRep* root) {
  _Observer = std::make_unique<RecordingObserver>(*root, &log);
  _Observer->RegisterHandler(KELRbaStickerFeature::FeatureId, &handler);
  // Only the reps made so far are given the log; one made later stays silent.
  for (StickerRep* rep : _Reps) rep->SetLog(&log);
  return *_Observer;
}

void StickerScene::Update(KELRep* rep) {
  VisSGOccurrenceUpdateData data;
  data._FeatureId = 6;
  _Observer->FeatureModified(*rep, data);
}

VisSGOccurrenceNode* StickerScene::Materialise(KELRep* rep, VisSGOccurrenceNode* father) {
  return _Observer->OwnCreateNewNodeForRep(*father, *rep, nullptr);
}

std::optional<std::vector<KELBaseUnknown*>> StickerScene::ObjectStickersAt(
    const VisSGOccurrenceNode* node) {
  KELRbaStickerFeature* feature = StickerFeatureAt(node);
  return feature ? takeElements(feature->GetStickers()) : std::nullopt;
}

std::optional<std::vector<KELBaseUnknown*>> StickerScene::FaceStickersAt(
    const VisSGOccurrenceNode* node) {
  KELRbaStickerFeature* feature = StickerFeatureAt(node);
  return feature ? takeElements(feature->GetFaceStickers()) : std::nullopt;
}

std::vector<KELBaseUnknown*> StickerScene::StackAt(const VisSGOccurrenceNode* node) {
  KELRbaStickerFeature* feature = StickerFeatureAt(node);
  if (!feature) return {};
  // The list is made with 0 because ContractChecks counts a non-zero argument as a broken rule.
  HeldStickerList stack(new KELListPtrKELBaseUnknown(0));
  feature->GetStack(stack.get());
  return Elements(stack.get());
}

void StickerScene::ExpectReferencesMatchHolders() const {
  // The features' lists are copied and disposed of before a count is read, since a list still held
  // would add its references. A sticker in the pool and twice in one feature's object list, with
  // no rep holding it, must have 1 + 2 = 3 references.
  std::vector<std::pair<std::optional<std::vector<KELBaseUnknown*>>,
                        std::optional<std::vector<KELBaseUnknown*>>>>
      features;
  if (_Observer)
    for (const VisSGOccurrenceNode* node : _Observer->GetNodes())
      features.emplace_back(ObjectStickersAt(node), FaceStickersAt(node));
  for (CountingSticker* sticker : _Stickers) {
    int holders = 1;  // the pool
    for (StickerRep* rep : _Reps) holders += rep->GetStickerSource().Holds(sticker);
    for (const auto& [objects, faces] : features)
      holders += count(objects, sticker) + count(faces, sticker);
    EXPECT_EQ(sticker->References(), holders) << "sticker " << sticker->Name();
  }
}

std::vector<std::string> StickerNames(const std::vector<KELBaseUnknown*>& elements) {
  std::vector<std::string> result;
  // The cast is unchecked: a non-null element must be a CountingSticker.
  for (KELBaseUnknown* element : elements)
    result.push_back(element ? static_cast<CountingSticker*>(element)->Name() : "null");
  return result;
}

std::optional<std::vector<std::string>> StickerNames(
    const std::optional<std::vector<KELBaseUnknown*>>& elements) {
  if (!elements) return std::nullopt;
  return StickerNames(*elements);
}
