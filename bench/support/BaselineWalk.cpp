#include "BaselineWalk.h"

#include "KELListPtrKELBaseUnknown.h"
#include "StickerListReferences.h"

namespace {

// What a rep's two interfaces hand out, gathered: the object list and the
// faces' lists chained into one (null when no face gives a list).
KELListPtrKELBaseUnknown* BaselineHandOutObjects(const BenchRepStickers& stickers) {
  return CopyStickerList(stickers._Objects);
}

KELListPtrKELBaseUnknown* BaselineHandOutFaces(const BenchRepStickers& stickers) {
  KELListPtrKELBaseUnknown* chained = nullptr;
  for (KELListPtrKELBaseUnknown* face : stickers._Faces) {
    if (!face) continue;
    KELListPtrKELBaseUnknown* handed = CopyStickerList(face);
    if (!chained) chained = new KELListPtrKELBaseUnknown(0);
    chained->Append(*handed);
    delete handed;  // its references move to the chained list
  }
  return chained;
}

// The feature's side: its old list goes, a copy of the handed-out one comes,
// and the handed-out one is disposed of.
void replace(KELListPtrKELBaseUnknown*& held, KELListPtrKELBaseUnknown* handed) {
  DisposeStickerList(held);
  held = CopyStickerList(handed);
  DisposeStickerList(handed);
}

}  // namespace

BaselineWalk::BaselineWalk(const BenchScene& scene)
    : _Scene(scene), _Records(scene.ByOccurrence().size(), nullptr) {}

BaselineWalk::~BaselineWalk() { Clear(); }

void BaselineWalk::Create() {
  const auto& byOccurrence = _Scene.ByOccurrence();
  for (std::size_t i = 0; i < byOccurrence.size(); ++i) {
    const BenchRepStickers& stickers = *byOccurrence[i];
    if (!stickers.Any()) continue;
    Record* record = _Records[i] = new Record{nullptr, nullptr};
    replace(record->_Objects, BaselineHandOutObjects(stickers));
    replace(record->_Faces, BaselineHandOutFaces(stickers));
  }
}

void BaselineWalk::Refresh() {
  const auto& byOccurrence = _Scene.ByOccurrence();
  for (std::size_t i = 0; i < byOccurrence.size(); ++i) {
    Record* record = _Records[i];
    if (!record) continue;
    replace(record->_Objects, BaselineHandOutObjects(*byOccurrence[i]));
    replace(record->_Faces, BaselineHandOutFaces(*byOccurrence[i]));
  }
}

void BaselineWalk::Clear() {
  for (Record*& record : _Records) {
    if (!record) continue;
    DisposeStickerList(record->_Objects);
    DisposeStickerList(record->_Faces);
    delete record;
    record = nullptr;
  }
}
