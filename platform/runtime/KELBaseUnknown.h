#pragma once

#include <cstddef>

#include "IUnknown.h"

class KELMetaClass;
class Tie_StackCtx;

// Base of every component. A new component holds one reference, its
// creator's; Release destroys it when the last reference goes. Reference
// counts are plain integers: components live on the scene-graph thread.
//
// The order of the virtual operations is part of the runtime's binary
// contract: interfaces append their own operations after ChangeComponentState.
class KELBaseUnknown : public IUnknown {
 public:
  KELBaseUnknown();

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  KELULong AddRef() override;
  KELULong Release() override;
  virtual HRESULT GetTypeInfoCount(unsigned int* count);
  virtual HRESULT GetTypeInfo(unsigned int index, unsigned int locale, void** info);
  virtual HRESULT GetIDsOfNames(const GUID& iid, char** names, unsigned int nameCount,
                                unsigned int locale, KELLong* ids);
  virtual HRESULT Invoke(KELLong member, const GUID& iid, unsigned int locale, unsigned short flags,
                         void* params, void* result, void* exception, unsigned int* argumentError);
  virtual HRESULT QueryInterface(const char* interfaceName, void** out);

 protected:
  // Components are destroyed by their last Release, never by a caller.
  virtual ~KELBaseUnknown();

 public:
  virtual KELMetaClass* GetClassMeta();
  virtual const char* IsA() const;
  virtual int IsAKindOf(const char* className) const;
  // The object this component is bound to (extensions, ties), or null.
  virtual KELBaseUnknown* GetImpl(int kind = 0) const;
  virtual void SetImpl(KELBaseUnknown* impl, int kind = 0);
  virtual int IsNull() const;
  virtual int IsEqual(KELBaseUnknown* other) const;
  virtual void ChangeComponentState(int state);

  static KELMetaClass* MetaObject();

  // Null when no storage is given; `new` then builds nothing.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* storage) noexcept;

 protected:
  // A stack context binds an extension by writing its _Impl for one call.
  friend class Tie_StackCtx;

  KELBaseUnknown* _Impl;
  KELLong _RefCount;
  KELBaseUnknown* _Second;
};

// Components currently alive in the process, for leak checks in tests.
int KELLiveComponentCount();
