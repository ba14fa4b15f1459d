// Reads sticker features the way another module of the platform does: a
// chain of three features, root to leaf, and the stack of object stickers
// that GetStack collects from the leaf towards the root.
#include <cstdio>
#include <initializer_list>

#include "KELBaseUnknown.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELRbaStickerFeature.h"

namespace {

// A sticker is any component; this one only carries a label to print.
class LabelSticker : public KELBaseUnknown {
 public:
  explicit LabelSticker(const char* label) : _Label(label) {}
  const char* Label() const { return _Label; }

 protected:
  // Destroyed by its last Release only.
  ~LabelSticker() override = default;

 private:
  const char* _Label;
};

// Whoever owns a sticker list owns one reference per non-null element:
// release them, then delete the container.
void DisposeStickerList(KELListPtrKELBaseUnknown* list) {
  const int count = list->Size();
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = (*list)[position]) sticker->Release();
  delete list;
}

// One new sticker per label; the list takes over each creator's reference.
// Null when the runtime has no storage for a sticker.
KELListPtrKELBaseUnknown* NewStickerList(std::initializer_list<const char*> labels) {
  auto* list = new KELListPtrKELBaseUnknown(static_cast<int>(labels.size()));
  for (const char* label : labels) {
    auto* sticker = new LabelSticker(label);
    if (!sticker) {
      DisposeStickerList(list);
      return nullptr;
    }
    list->Append(sticker);
  }
  return list;
}

using StickerSetter = void (KELRbaStickerFeature::*)(KELListPtrKELBaseUnknown*);

// The feature keeps a copy with references of its own, so the list given to
// the setter is disposed of right after. False when no stickers could be made.
bool SetNewStickers(KELRbaStickerFeature& feature, StickerSetter set,
                    std::initializer_list<const char*> labels) {
  KELListPtrKELBaseUnknown* stickers = NewStickerList(labels);
  if (!stickers) return false;
  (feature.*set)(stickers);
  DisposeStickerList(stickers);
  return true;
}

bool PrintLeafStack() {
  KELRbaStickerFeature root;
  KELRbaStickerFeature middle;
  KELRbaStickerFeature leaf;
  middle.SetFather(&root);
  leaf.SetFather(&middle);
  // Face stickers never join the stack; the middle feature adds nothing to it.
  if (!SetNewStickers(root, &KELRbaStickerFeature::SetStickers, {"root-1", "root-2"}) ||
      !SetNewStickers(middle, &KELRbaStickerFeature::SetFaceStickers, {"middle-face"}) ||
      !SetNewStickers(leaf, &KELRbaStickerFeature::SetStickers, {"leaf-1", "leaf-2"}))
    return false;

  // GetStack appends, with one reference each, for the caller to release.
  auto* stack = new KELListPtrKELBaseUnknown();
  leaf.GetStack(stack);
  std::printf("stack of the leaf feature, nearest first:\n");
  for (int position = 1; position <= stack->Size(); ++position)
    std::printf("  %s\n", static_cast<LabelSticker*>((*stack)[position])->Label());
  DisposeStickerList(stack);
  // The features release their stickers as they go out of scope.
  return true;
}

}  // namespace

int main() {
  if (!PrintLeafStack()) {
    std::fprintf(stderr, "no storage for a sticker\n");
    return 1;
  }
  if (const int alive = KELLiveComponentCount()) {
    std::fprintf(stderr, "%d stickers still alive\n", alive);
    return 1;
  }
  return 0;
}
