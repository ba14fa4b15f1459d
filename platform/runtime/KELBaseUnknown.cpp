/*
 * Supplies the default behaviour of a component: reference counting, interface look-up, class
 * identity and the count of live objects. A request by name is turned into an identifier through
 * the meta class and passed to the virtual overload that takes one, so a class overriding that
 * overload serves both forms. The base overload answers for the object itself first, then asks the
 * interface dictionary.
 */
#include "KELBaseUnknown.h"

#include <new>

#include "KELAllocationFaults.h"
#include "KELContractBreaks.h"
#include "KELInterfaceDictionary.h"
#include "KELMetaClass.h"

const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {
int liveComponents = 0;
KELMetaClass* baseUnknownMeta = nullptr;
}  // namespace

int KELLiveComponentCount() { return liveComponents; }

KELBaseUnknown::KELBaseUnknown() : _Impl(nullptr), _RefCount(1), _Second(nullptr) {
  ++liveComponents;
}

KELBaseUnknown::~KELBaseUnknown() { --liveComponents; }

// Never throws, so callers must test the result of `new` for null. The live count stays right on
// failure because no constructor runs.
void* KELBaseUnknown::operator new(std::size_t size) noexcept {
  if (KELAllocationMustFail(KELAllocator::Component)) return nullptr;
  return ::operator new(size, std::nothrow);
}

void KELBaseUnknown::operator delete(void* storage) noexcept { ::operator delete(storage); }

HRESULT KELBaseUnknown::QueryInterface(const GUID& iid, void** out) {
  if (!out) return E_NOINTERFACE;
  *out = nullptr;
  // MetaObject is static, so this compares with the base class's own identifier, whatever the
  // object's real class is.
  if (iid == IID_IUnknown || iid == *MetaObject()->_ClassId) {
    AddRef();
    *out = this;
    return S_OK;
  }
  // An interface implemented by an extension of the object's class comes
  // with the caller's reference from the entry's creation function.
  *out = KELCreateInterfaceFromDictionary(this, iid);
  return *out ? S_OK : E_NOINTERFACE;
}

KELULong KELBaseUnknown::AddRef() { return static_cast<KELULong>(++_RefCount); }

KELULong KELBaseUnknown::Release() {
  // Kept in a local because the members are gone once the object has deleted itself.
  const KELLong left = --_RefCount;
  if (left == 0) delete this;
  return static_cast<KELULong>(left);
}

HRESULT KELBaseUnknown::GetTypeInfoCount(unsigned int* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT KELBaseUnknown::GetTypeInfo(unsigned int, unsigned int, void** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT KELBaseUnknown::GetIDsOfNames(const GUID&, char**, unsigned int, unsigned int, KELLong*) {
  return E_NOTIMPL;
}

HRESULT KELBaseUnknown::Invoke(KELLong, const GUID&, unsigned int, unsigned short, void*, void*,
                               void*, unsigned int*) {
  return E_NOTIMPL;
}

HRESULT KELBaseUnknown::QueryInterface(const char* interfaceName, void** out) {
  if (!out) return E_NOINTERFACE;
  *out = nullptr;
  const KELMetaClass* meta = interfaceName ? fct_FindMetaObject(interfaceName) : nullptr;
  if (!meta || !meta->_ClassId) return E_NOINTERFACE;
  return QueryInterface(*meta->_ClassId, out);
}

KELMetaClass* KELBaseUnknown::GetClassMeta() { return MetaObject(); }

const char* KELBaseUnknown::IsA() const {
  // GetClassMeta is virtual but not const, hence the cast; an override makes the name that of the
  // derived class.
  return const_cast<KELBaseUnknown*>(this)->GetClassMeta()->_ClassName;
}

int KELBaseUnknown::IsAKindOf(const char* className) const {
  return const_cast<KELBaseUnknown*>(this)->GetClassMeta()->IsAKindOf(className);
}

// The kind selects nothing: the same binding is returned for each value, and one other than 0 is
// only counted.
KELBaseUnknown* KELBaseUnknown::GetImpl(int kind) const {
  if (kind != 0) ++KELRecordedContractBreaks()._GetImplKindsOtherThanZero;
  return _Impl;
}

// Takes no reference on `impl`, and the destructor drops none, so the binding does not keep the
// bound object alive.
void KELBaseUnknown::SetImpl(KELBaseUnknown* impl, int) { _Impl = impl; }

int KELBaseUnknown::IsNull() const { return 0; }

int KELBaseUnknown::IsEqual(KELBaseUnknown* other) const { return other == this; }

void KELBaseUnknown::ChangeComponentState(int) {}

KELMetaClass* KELBaseUnknown::MetaObject() {
  // Made on demand, so static objects in other files can ask for it whatever order they are built
  // in.
  if (!baseUnknownMeta)
    baseUnknownMeta = fct_RetrieveMetaObject("KELBaseUnknown", KELTypeOfClass_Component, nullptr,
                                             nullptr, "System", sizeof(KELBaseUnknown));
  return baseUnknownMeta;
}
