#include "KELRep.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "KELContractBreaks.h"
#include "KELInterfaceDictionary.h"
#include "KELMetaClass.h"
#include "KELRepFacets.h"
#include "KELRepStickerSource.h"
#include "VisSGCallbackScope.h"
#include "VisSGOccurrenceHook.h"

struct KELRep::Stickers {
  explicit Stickers(KELRep& rep) : _ObjectFacet(rep), _GeometryFacet(rep) {}
  KELRepStickerSource _Source;
  KELRepObjectFacet _ObjectFacet;
  KELRepGeometryFacet _GeometryFacet;
};

namespace {
KELMetaClass* repMeta = nullptr;
}  // namespace

namespace {
// Up to this many children a rep's array is exactly as long as they are;
// beyond it, it doubles.
constexpr int kExactChildren = 16;
}  // namespace

KELRep::KELRep()
    : _Hook(nullptr), _Children{0, nullptr}, _ChildCapacity(0), _ParentSlots(0), _NullChildren(0) {}

// A child whose last reference this is hands its own children over before it
// goes, so a deep tree is released in this loop instead of one nested
// destructor per level.
KELRep::~KELRep() {
  std::vector<KELRep*> pending(_Children._Reps, _Children._Reps + _Children._Count);
  delete[] _Children._Reps;
  while (!pending.empty()) {
    KELRep* child = pending.back();
    pending.pop_back();
    if (!child) continue;
    --child->_ParentSlots;
    if (child->_RefCount == 1) {
      KELRepChildren& handed = child->_Children;
      pending.insert(pending.end(), handed._Reps, handed._Reps + handed._Count);
      delete[] handed._Reps;
      handed = {0, nullptr};
      child->_ChildCapacity = 0;
      child->_NullChildren = 0;
    }
    child->Release();
  }
}

namespace {

// Whether some dictionary entry provides a rendering-data interface, for any
// class, with the dictionary's generation when it was asked.
struct DictionaryAnswer {
  unsigned _Generation;  // 0: not asked yet
  bool _Provided;
};
DictionaryAnswer objectAnswer = {0, false};
DictionaryAnswer geometryAnswer = {0, false};

// The runtime's answer when nothing provides the interface.
HRESULT noInterface(void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

// A rendering-data query that no facet answers: what the dictionary says.
HRESULT answerWithoutFacet(KELRep& rep, const DictionaryAnswer& answer, const GUID& iid,
                           void** out) {
  if (!answer._Provided) return noInterface(out);
  return rep.KELBaseUnknown::QueryInterface(iid, out);
}

// The dictionary is asked again only after it changed. This and the facet's
// answer are out of line: the query, whose common answer is none, then
// saves no registers.
[[gnu::noinline]] HRESULT askDictionary(KELRep& rep, DictionaryAnswer& answer, const GUID& iid,
                                        void** out) {
  answer = {KELDictionaryGeneration(), KELDictionaryProvides(iid)};
  return answerWithoutFacet(rep, answer, iid, out);
}

HRESULT answerUnlessFacet(KELRep& rep, DictionaryAnswer& answer, const GUID& iid, void** out) {
  if (answer._Generation != KELDictionaryGeneration()) return askDictionary(rep, answer, iid, out);
  return answerWithoutFacet(rep, answer, iid, out);
}

// With a reference on the rep.
[[gnu::noinline]] HRESULT answerFacet(KELRep& rep, void* facet, void** out) {
  rep.AddRef();
  *out = facet;
  return S_OK;
}

}  // namespace

// The walk asks every rep for both rendering-data interfaces, and most have
// neither: while no dictionary entry provides them either, the rep answers
// "no such interface" itself instead of the runtime's whole chain. The
// identifiers are compared inline, without a call.
HRESULT KELRep::QueryInterface(const GUID& iid, void** out) {
  Stickers* const stickers = _Stickers.get();
  if (iid == KELIRdgObject::Id) {
    if (stickers && out && stickers->_Source.AnswersObject())
      return answerFacet(*this, static_cast<KELIRdgObject*>(&stickers->_ObjectFacet), out);
    return answerUnlessFacet(*this, objectAnswer, iid, out);
  }
  if (iid == KELIRdgGeometry::Id) {
    if (stickers && out && stickers->_Source.AnswersGeometry())
      return answerFacet(*this, static_cast<KELIRdgGeometry*>(&stickers->_GeometryFacet), out);
    return answerUnlessFacet(*this, geometryAnswer, iid, out);
  }
  return KELBaseUnknown::QueryInterface(iid, out);
}

KELRepStickerSource& KELRep::GetStickerSource() {
  if (!_Stickers) _Stickers = std::make_unique<Stickers>(*this);
  return _Stickers->_Source;
}

KELMetaClass* KELRep::GetClassMeta() { return MetaObject(); }

KELMetaClass* KELRep::MetaObject() {
  if (!repMeta)
    repMeta =
        fct_RetrieveMetaObject("KELRep", KELTypeOfClass_Component, KELBaseUnknown::MetaObject(),
                               nullptr, "Visualization", sizeof(KELRep));
  return repMeta;
}

// The count, not the vector: the first cache line alone answers.
const KELRepChildren* KELRep::GetChildren() { return _Children._Count ? &_Children : nullptr; }

namespace {
// Whether `target` is `from` or lies below it, through every non-null child
// (hidden ones too: removing a null child must not make a cycle visible).
bool reaches(KELRep& from, const KELRep& target) {
  std::unordered_set<const KELRep*> seen{&from};
  std::vector<KELRep*> pending{&from};
  while (!pending.empty()) {
    KELRep* rep = pending.back();
    pending.pop_back();
    if (rep == &target) return true;
    const KELRepChildren* children = rep->GetChildren();
    for (int index = 0; children && index < children->_Count; ++index)
      if (KELRep* child = children->_Reps[index]; child && seen.insert(child).second)
        pending.push_back(child);
  }
  return false;
}

bool refusedInsideCallback() {
  if (!VisSGCallbackScope::AnyOpen()) return false;
  ++KELRecordedContractBreaks()._EditsDuringCallbacks;
  return true;
}
}  // namespace

int KELRep::VisibleChildCount() const {
  if (!_NullChildren) return _Children._Count;
  int count = 0;
  while (count < _Children._Count && _Children._Reps[count]) ++count;
  return count;
}

void KELRep::ReserveChild() {
  if (_Children._Count < _ChildCapacity) return;
  const int capacity = _ChildCapacity < kExactChildren ? _ChildCapacity + 1 : 2 * _ChildCapacity;
  KELRep** grown = new KELRep*[capacity];
  std::copy(_Children._Reps, _Children._Reps + _Children._Count, grown);
  delete[] _Children._Reps;
  _Children._Reps = grown;
  _ChildCapacity = capacity;
}

// Everything that may fail comes first: the array's room, the cycle check,
// the observers' new occurrences. Then the observers hide what goes while
// the array still holds it, and the array changes.
KELRepEditResult KELRep::InsertChild(int index, KELRep* child) {
  if (index < 0 || index > _Children._Count) return KELRepEditResult::OutOfRange;
  if (refusedInsideCallback()) return KELRepEditResult::Refused;
  if (child && (child == this || (_ParentSlots > 0 && reaches(*child, *this))))
    return KELRepEditResult::Cycle;
  ReserveChild();
  const int visible = VisibleChildCount();
  if (_Hook && child && index <= visible) _Hook->ShowChildren(index, &child, 1);
  if (_Hook && !child && index < visible) _Hook->HideChildren(index, visible - index);
  KELRep** slot = _Children._Reps + index;
  std::copy_backward(slot, _Children._Reps + _Children._Count,
                     _Children._Reps + _Children._Count + 1);
  *slot = child;
  ++_Children._Count;
  if (child) {
    child->AddRef();
    ++child->_ParentSlots;
  } else {
    ++_NullChildren;
  }
  return KELRepEditResult::Done;
}

KELRepEditResult KELRep::RemoveChild(int index) {
  if (index < 0 || index >= _Children._Count) return KELRepEditResult::OutOfRange;
  if (refusedInsideCallback()) return KELRepEditResult::Refused;
  KELRep** slot = _Children._Reps + index;
  KELRep* const child = *slot;
  const int visible = VisibleChildCount();
  if (_Hook && index < visible) _Hook->HideChildren(index, 1);
  if (_Hook && index == visible) {
    int end = index + 1;
    while (end < _Children._Count && _Children._Reps[end]) ++end;
    if (end > index + 1) _Hook->ShowChildren(index, slot + 1, end - index - 1);
  }
  std::copy(slot + 1, _Children._Reps + _Children._Count, slot);
  --_Children._Count;
  if (child) {
    --child->_ParentSlots;
    child->Release();
  } else {
    --_NullChildren;
  }
  return KELRepEditResult::Done;
}

KELRepEditResult KELRep::AddChild(KELRep* child) { return InsertChild(_Children._Count, child); }

HRESULT KELRep::GetObjectStickers(KELListPtrKELBaseUnknown** stickers) {
  KELListPtrKELBaseUnknown* list =
      stickers && _Stickers ? _Stickers->_Source.HandOutObjectStickers() : nullptr;
  if (list) *stickers = list;
  return S_OK;
}

HRESULT KELRep::GetFaceCount(int* count) {
  if (count) *count = _Stickers ? _Stickers->_Source.FaceCount() : 0;
  return S_OK;
}

namespace {
// Out of line: the answer without a list, the common one, then needs no frame.
[[gnu::noinline]] HRESULT handOutFace(const KELRepStickerSource& source, int face,
                                      KELListPtrKELBaseUnknown** stickers) {
  if (KELListPtrKELBaseUnknown* list = source.HandOutFaceStickers(face)) *stickers = list;
  return S_OK;
}
}  // namespace

// Most faces have no list: they cost the test, not a call.
HRESULT KELRep::GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) {
  if (!_Stickers || !_Stickers->_Source.HasFaceList(face) || !stickers) return S_OK;
  return handOutFace(_Stickers->_Source, face, stickers);
}
