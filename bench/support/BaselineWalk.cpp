#include "BaselineWalk.h"

#include "KELListPtrKELBaseUnknown.h"

KELListPtrKELBaseUnknown* BaselineCopy(const KELListPtrKELBaseUnknown& source) {
  auto* copy = new KELListPtrKELBaseUnknown(source);
  const int count = copy->Size();
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = (*copy)[position]) sticker->AddRef();
  return copy;
}

void BaselineDispose(KELListPtrKELBaseUnknown* list) {
  if (!list) return;
  const int count = list->Size();
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = (*list)[position]) sticker->Release();
  delete list;
}

KELListPtrKELBaseUnknown* BaselineHandOutObjects(const BenchRepStickers& stickers) {
  return stickers._Objects ? BaselineCopy(*stickers._Objects) : nullptr;
}

KELListPtrKELBaseUnknown* BaselineHandOutFaces(const BenchRepStickers& stickers) {
  KELListPtrKELBaseUnknown* chained = nullptr;
  for (const KELListPtrKELBaseUnknown* face : stickers._Faces) {
    if (!face) continue;
    KELListPtrKELBaseUnknown* handed = BaselineCopy(*face);
    if (!chained) chained = new KELListPtrKELBaseUnknown(0);
    chained->Append(*handed);
    delete handed;  // its references move to the chained list
  }
  return chained;
}

namespace {

// The feature's side: its old list goes, a copy of the handed-out one comes,
// and the handed-out one is disposed of.
void replace(KELListPtrKELBaseUnknown*& held, KELListPtrKELBaseUnknown* handed) {
  BaselineDispose(held);
  held = handed ? BaselineCopy(*handed) : nullptr;
  BaselineDispose(handed);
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
    BaselineDispose(record->_Objects);
    BaselineDispose(record->_Faces);
    delete record;
    record = nullptr;
  }
}
