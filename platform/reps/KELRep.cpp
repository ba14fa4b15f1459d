#include "KELRep.h"

#include "KELMetaClass.h"

namespace {
KELMetaClass* repMeta = nullptr;
}  // namespace

KELRep::KELRep() : _Hook(nullptr), _Children{0, nullptr} {}

KELRep::~KELRep() {
  for (KELRep* child : _ChildReps)
    if (child) child->Release();
}

KELMetaClass* KELRep::GetClassMeta() { return MetaObject(); }

KELMetaClass* KELRep::MetaObject() {
  if (!repMeta)
    repMeta = fct_RetrieveMetaObject("KELRep", KELTypeOfClass_Component,
                                     KELBaseUnknown::MetaObject(), nullptr, "Visualization",
                                     sizeof(KELRep));
  return repMeta;
}

const KELRepChildren* KELRep::GetChildren() { return _ChildReps.empty() ? nullptr : &_Children; }

void KELRep::AddChild(KELRep* child) {
  if (child) child->AddRef();
  _ChildReps.push_back(child);
  _Children._Count = static_cast<int>(_ChildReps.size());
  _Children._Reps = _ChildReps.data();
}
