/*
 * Stores the stickers of a rep as one list for the whole object plus one list per face, and gives
 * out copies on request. Face lists lie end to end in a single element block, and each face
 * records only where its slice ends, so changing one face shifts the ends of those after it.
 * Setters take references on the new elements and install them before releasing the old ones,
 * since a release can run a sticker's destructor that calls back in.
 */
#include "KELRepStickerSource.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "KELListPtrKELBaseUnknown.h"

namespace {

void addRefEach(KELBaseUnknown* const* begin, KELBaseUnknown* const* end) {
  for (; begin != end; ++begin)
    if (*begin) (*begin)->AddRef();
}

void releaseEach(KELBaseUnknown* const* begin, KELBaseUnknown* const* end) {
  for (; begin != end; ++begin)
    if (*begin) (*begin)->Release();
}

// A new list of the elements, with a reference each; the references are
// taken once nothing more can fail.
KELListPtrKELBaseUnknown* handOut(KELBaseUnknown* const* begin, KELBaseUnknown* const* end) {
  auto list = std::make_unique<KELListPtrKELBaseUnknown>();
  for (KELBaseUnknown* const* element = begin; element != end; ++element) list->Append(*element);
  addRefEach(begin, end);
  return list.release();
}

// A null source gives null, while an empty list gives an empty copy. A sticker listed twice gets
// two references.
KELListPtrKELBaseUnknown* copyWithReferences(const KELListPtrKELBaseUnknown* source) {
  if (!source) return nullptr;
  auto* copy = new KELListPtrKELBaseUnknown(*source);
  for (int position = 1; position <= copy->Size(); ++position)
    if (KELBaseUnknown* element = (*copy)[position]) element->AddRef();
  return copy;
}

int occurrences(KELListPtrKELBaseUnknown* list, const KELBaseUnknown* sticker) {
  int found = 0;
  for (int position = 1; list && position <= list->Size(); ++position)
    found += (*list)[position] == sticker;
  return found;
}

// The list leaves its slot first: a sticker whose destructor asks the rep
// for its stickers then finds none, never one half released.
void releaseAndDelete(KELListPtrKELBaseUnknown*& slot) {
  KELListPtrKELBaseUnknown* const list = slot;
  if (!list) return;
  slot = nullptr;
  for (int position = 1; position <= list->Size(); ++position)
    if (KELBaseUnknown* element = (*list)[position]) element->Release();
  delete list;
}

}  // namespace

KELRepStickerSource::~KELRepStickerSource() { Clear(); }

// The copy holds its references before the old list is released, so a sticker present in both
// never drops to zero in between.
void KELRepStickerSource::SetObjectStickers(const KELListPtrKELBaseUnknown* stickers) {
  KELListPtrKELBaseUnknown* copy = copyWithReferences(stickers);
  releaseAndDelete(_ObjectStickers);
  _ObjectStickers = copy;
  _AnswersObject = true;
}

void KELRepStickerSource::CountListedFaces() {
  // With 5 recorded faces, a count of 3 gives 3 and a count of -1 gives 0. The ranges themselves
  // stay, so raising the count again brings their lists back.
  _ListedFaces = static_cast<unsigned>(std::clamp(_FaceCount, 0, static_cast<int>(_Faces.size())));
}

void KELRepStickerSource::SetFaceCount(int count) {
  _FaceCount = count;
  CountListedFaces();
  _AnswersGeometry = true;
}

// Builds the new element block and ranges aside, so that a failed
// allocation leaves the source as it was.
void KELRepStickerSource::SetFaceStickers(int face, KELListPtrKELBaseUnknown* stickers) {
  if (face < 0) return;
  const int known = static_cast<int>(_Faces.size());
  std::vector<FaceRange> faces;
  faces.reserve(std::max(known, face + 1));
  faces.assign(_Faces.begin(), _Faces.end());
  static_assert(sizeof(FaceRange) == 4, "a face's range packs into one int");
  // Skipped faces get empty ranges that start and end where the last recorded one ends: ends 2, 5
  // become 2, 5, 5, 5 when face 3 is set.
  if (face >= known) faces.resize(face + 1, FaceRange{known ? faces.back()._End : 0, 0});
  const int begin = face ? faces[face - 1]._End : 0;
  const int end = faces[face]._End;
  const int count = stickers ? stickers->Size() : 0;
  std::vector<KELBaseUnknown*> elements;
  elements.reserve(_FaceElements.size() - (end - begin) + count);
  elements.insert(elements.end(), _FaceElements.begin(), _FaceElements.begin() + begin);
  for (int position = 1; position <= count; ++position) elements.push_back((*stickers)[position]);
  elements.insert(elements.end(), _FaceElements.begin() + end, _FaceElements.end());
  // With ends 2, 5, 9, giving face 1 a single sticker in place of its three shifts by -2, leaving
  // 2, 3, 7.
  for (int later = face; later < static_cast<int>(faces.size()); ++later)
    faces[later]._End += count - (end - begin);
  // Tells an empty list from no list, as both have a slice of length zero.
  faces[face]._HasList = stickers ? 1 : 0;

  // The new block is in place before the old elements are released, for
  // the same reason as in releaseAndDelete.
  addRefEach(elements.data() + begin, elements.data() + begin + count);
  _FaceElements.swap(elements);
  _Faces.swap(faces);
  if (_FaceCount < face + 1) _FaceCount = face + 1;
  // Needs both the new ranges and the raised face count.
  CountListedFaces();
  _AnswersGeometry = true;
  // After the swap, elements is the old block, so begin to end is the face's former slice. The
  // other elements moved across with the references they already had.
  releaseEach(elements.data() + begin, elements.data() + end);
}

void KELRepStickerSource::Clear() {
  releaseAndDelete(_ObjectStickers);
  const std::vector<KELBaseUnknown*> faceElements = std::move(_FaceElements);
  _FaceElements.clear();
  _Faces.clear();
  _FaceCount = 0;
  _ListedFaces = 0;
  _AnswersObject = _AnswersGeometry = false;
  releaseEach(faceElements.data(), faceElements.data() + faceElements.size());
}

int KELRepStickerSource::Holds(const KELBaseUnknown* sticker) const {
  // Lists may contain nulls, but no reference is held for them.
  if (!sticker) return 0;
  return occurrences(_ObjectStickers, sticker) +
         static_cast<int>(std::count(_FaceElements.begin(), _FaceElements.end(), sticker));
}

KELListPtrKELBaseUnknown* KELRepStickerSource::HandOutObjectStickers() const {
  return copyWithReferences(_ObjectStickers);
}

KELListPtrKELBaseUnknown* KELRepStickerSource::HandOutFaceStickers(int face) const {
  if (!HasFaceList(face)) return nullptr;
  const int begin = face ? _Faces[face - 1]._End : 0;
  return handOut(_FaceElements.data() + begin, _FaceElements.data() + _Faces[face]._End);
}
