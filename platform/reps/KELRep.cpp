#include "KELRep.h"

#include "KELMetaClass.h"

namespace {
KELMetaClass* repMeta = nullptr;
}  // namespace

KELRep::KELRep()
    : _Hook(nullptr), _Children{0, nullptr}, _ObjectFacet(*this), _GeometryFacet(*this) {}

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
  if (out && _StickerSource.AnswersObject() && iid == KELIRdgObject::ClassId()) {
    AddRef();
    *out = static_cast<KELIRdgObject*>(&_ObjectFacet);
    return S_OK;
  }
  if (out && _StickerSource.AnswersGeometry() && iid == KELIRdgGeometry::ClassId()) {
    AddRef();
    *out = static_cast<KELIRdgGeometry*>(&_GeometryFacet);
    return S_OK;
  }
  return KELBaseUnknown::QueryInterface(iid, out);
}

KELMetaClass* KELRep::GetClassMeta() { return MetaObject(); }

KELMetaClass* KELRep::MetaObject() {
  if (!repMeta)
    repMeta =
        fct_RetrieveMetaObject("KELRep", KELTypeOfClass_Component, KELBaseUnknown::MetaObject(),
                               nullptr, "Visualization", sizeof(KELRep));
  return repMeta;
}

const KELRepChildren* KELRep::GetChildren() { return _ChildReps.empty() ? nullptr : &_Children; }

void KELRep::AddChild(KELRep* child) {
  // The reference once the child has its place: a failed append takes none.
  _ChildReps.push_back(child);
  if (child) child->AddRef();
  _Children._Count = static_cast<int>(_ChildReps.size());
  _Children._Reps = _ChildReps.data();
}

HRESULT KELRep::GetObjectStickers(KELListPtrKELBaseUnknown** stickers) {
  KELListPtrKELBaseUnknown* list = stickers ? _StickerSource.HandOutObjectStickers() : nullptr;
  if (list) *stickers = list;
  return S_OK;
}

HRESULT KELRep::GetFaceCount(int* count) {
  if (count) *count = _StickerSource.FaceCount();
  return S_OK;
}

HRESULT KELRep::GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) {
  KELListPtrKELBaseUnknown* list = stickers ? _StickerSource.HandOutFaceStickers(face) : nullptr;
  if (list) *stickers = list;
  return S_OK;
}
