#include "KELRep.h"

#include "KELMetaClass.h"
#include "KELRepFacets.h"
#include "KELRepStickerSource.h"

struct KELRep::Stickers {
  explicit Stickers(KELRep& rep) : _ObjectFacet(rep), _GeometryFacet(rep) {}
  KELRepStickerSource _Source;
  KELRepObjectFacet _ObjectFacet;
  KELRepGeometryFacet _GeometryFacet;
};

namespace {
KELMetaClass* repMeta = nullptr;
}  // namespace

KELRep::KELRep() : _Hook(nullptr), _Children{0, nullptr} {}

// A child whose last reference this is hands its own children over before it
// goes, so a deep tree is released in this loop instead of one nested
// destructor per level.
KELRep::~KELRep() {
  std::vector<KELRep*> pending = std::move(_ChildReps);
  while (!pending.empty()) {
    KELRep* child = pending.back();
    pending.pop_back();
    if (!child) continue;
    if (child->_RefCount == 1) {
      pending.insert(pending.end(), child->_ChildReps.begin(), child->_ChildReps.end());
      child->_ChildReps.clear();
      child->_Children = {0, nullptr};
    }
    child->Release();
  }
}

// The source's answer is tested before the identifier: most reps answer
// neither interface, and their requests go straight to the runtime.
HRESULT KELRep::QueryInterface(const GUID& iid, void** out) {
  if (Stickers* stickers = _Stickers.get(); stickers && out) {
    if (stickers->_Source.AnswersObject() && iid == KELIRdgObject::ClassId()) {
      AddRef();
      *out = static_cast<KELIRdgObject*>(&stickers->_ObjectFacet);
      return S_OK;
    }
    if (stickers->_Source.AnswersGeometry() && iid == KELIRdgGeometry::ClassId()) {
      AddRef();
      *out = static_cast<KELIRdgGeometry*>(&stickers->_GeometryFacet);
      return S_OK;
    }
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

void KELRep::AddChild(KELRep* child) {
  if (child) child->AddRef();
  _ChildReps.push_back(child);
  _Children._Count = static_cast<int>(_ChildReps.size());
  _Children._Reps = _ChildReps.data();
}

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

HRESULT KELRep::GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) {
  KELListPtrKELBaseUnknown* list =
      stickers && _Stickers ? _Stickers->_Source.HandOutFaceStickers(face) : nullptr;
  if (list) *stickers = list;
  return S_OK;
}
