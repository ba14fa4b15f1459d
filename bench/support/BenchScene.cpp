/*
 * Builds a reproducible rep tree level by level, then walks it once to record the stickers in
 * occurrence order. MakeRep hands a rep its lists and keeps the same lists in a record, which
 * Unfold finds again through StickersOf. The records belong to the scene and not to the reps, so
 * ByOccurrence stays usable after ReleaseReps has dropped the tree.
 */
#include "BenchScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "BenchSticker.h"
#include "KEL3DBagRep.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELSurfacicRep.h"
#include "StickerListReferences.h"

namespace {

constexpr int kChildSlots = 10;
constexpr int kPoolSize = 256;
constexpr int kFaces = 8;

KELListPtrKELBaseUnknown* listOf(const std::vector<KELBaseUnknown*>& stickers) {
  auto* list = new KELListPtrKELBaseUnknown(0);
  for (KELBaseUnknown* sticker : stickers) {
    sticker->AddRef();
    list->Append(sticker);
  }
  return list;
}

}  // namespace

BenchScene::BenchScene(long occurrences) {
  for (int i = 0; i < kPoolSize; ++i) _Pool.push_back(new BenchSticker);
  // Levels below the root: 10^(depth + 1) / 9 occurrences in all.
  const int depth = std::max(1, static_cast<int>(std::lround(std::log10(occurrences))));
  std::vector<KELRep*> level{_Root = MakeRep(true)};
  // For 1000 occurrences the depth is 3: 1 + 10 + 100 + 1000 = 1111 occurrences, unfolded from 1 +
  // 9 + 81 + 729 = 820 reps.
  for (int d = 1; d <= depth; ++d) {
    std::vector<KELRep*> next;
    for (KELRep* father : level) {
      KELRep* first = nullptr;
      for (int slot = 0; slot < kChildSlots; ++slot) {
        KELRep* child = slot == kChildSlots - 1 ? first : MakeRep(d < depth);
        father->AddChild(child);
        if (slot == 0) first = child;
        // The repeated child is skipped here: its creation reference already went at slot 0, and
        // queuing it twice would give it twenty children.
        if (slot != kChildSlots - 1) {
          child->Release();  // the father's reference keeps it
          next.push_back(child);
        }
      }
    }
    level.swap(next);
  }
  Unfold(*_Root);
}

BenchScene::~BenchScene() {
  ReleaseReps();
  for (auto& stickers : _Stickers) {
    DisposeStickerList(stickers->_Objects);
    for (KELListPtrKELBaseUnknown* face : stickers->_Faces) DisposeStickerList(face);
  }
  for (KELBaseUnknown* sticker : _Pool) sticker->Release();
}

// Clearing _Root turns the destructor's later call into a no-op.
void BenchScene::ReleaseReps() {
  if (_Root) _Root->Release();
  _Root = nullptr;
}

const BenchScene& BenchScene::Shared(long occurrences) {
  static std::map<long, std::unique_ptr<BenchScene>> scenes;
  std::unique_ptr<BenchScene>& scene = scenes[occurrences];
  if (!scene) scene = std::make_unique<BenchScene>(occurrences);
  return *scene;
}

KELRep* BenchScene::MakeRep(bool inner) {
  KELRep* rep = inner ? static_cast<KELRep*>(new KEL3DBagRep) : new KELSurfacicRep;
  auto stickers = std::make_unique<BenchRepStickers>();
  std::mt19937& draw = _Draw;
  std::uniform_int_distribution<int> percent(0, 99), pool(0, kPoolSize - 1);
  // All draws share one generator, so adding, removing or reordering one changes the stickers of
  // every rep made afterwards.
  if (percent(draw) < 20) {
    std::vector<KELBaseUnknown*> chosen(1 + draw() % 4);
    for (KELBaseUnknown*& sticker : chosen) sticker = _Pool[pool(draw)];
    stickers->_Objects = listOf(chosen);
    rep->GetStickerSource().SetObjectStickers(stickers->_Objects);
  }
  if (percent(draw) < 10) {
    int faces[kFaces] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::shuffle(faces, faces + kFaces, draw);
    stickers->_Faces.assign(kFaces, nullptr);
    rep->GetStickerSource().SetFaceCount(kFaces);
    // The shuffle makes the leading entries distinct: when draw() % 8 is 2, three different faces
    // get a sticker and five stay null.
    for (int i = 0, withStickers = 1 + static_cast<int>(draw() % kFaces); i < withStickers; ++i) {
      KELListPtrKELBaseUnknown*& face = stickers->_Faces[faces[i]];
      face = listOf({_Pool[pool(draw)]});
      rep->GetStickerSource().SetFaceStickers(faces[i], face);
    }
  }
  _Index[rep] = stickers.get();
  _Stickers.push_back(std::move(stickers));
  return rep;
}

// A shared rep is entered again for each slot that shows it, so its record is repeated in
// _ByOccurrence.
void BenchScene::Unfold(KELRep& rep) {
  const BenchRepStickers* stickers = &StickersOf(rep);
  _ByOccurrence.push_back(stickers);
  if (stickers->Any()) ++_OccurrencesWithStickers;
  if (const KELRepChildren* children = rep.GetChildren())
    for (int i = 0; i < children->_Count && children->_Reps[i]; ++i) Unfold(*children->_Reps[i]);
}
