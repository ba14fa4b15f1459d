#pragma once

#include <cstddef>
#include <vector>

#include "KELTypes.h"

// Kinds of class known to the runtime. The gaps are kinds this stand-in does
// not model.
enum ENUMTypeOfClass {
  KELTypeOfClass_Unknown = 0,
  KELTypeOfClass_Component = 1,
  KELTypeOfClass_Interface = 2,
  KELTypeOfClass_Extension = 3,  // one shared instance, bound to an object per call
  KELTypeOfClass_Tie = 7,        // the interface of one object, forwarding to an extension
};

// Runtime description of a class. The first two members are read directly by
// components, so they stay first and in this order. Meta classes live as long
// as the process.
class KELMetaClass {
 public:
  KELMetaClass(const GUID* classId, const char* className, KELMetaClass* base,
               KELMetaClass* implementation, ENUMTypeOfClass typeOfClass);
  KELMetaClass(const KELMetaClass&) = delete;
  KELMetaClass& operator=(const KELMetaClass&) = delete;

  // 1 when `className` names this class or one of its bases.
  int IsAKindOf(const char* className) const;
  // Declares this class an extension of `extended`; null is ignored.
  void SetExtensionOf(KELMetaClass* extended);
  bool IsExtensionOf(const KELMetaClass* extended) const;
  // The classes declared extensions of this one, in order of declaration.
  const std::vector<KELMetaClass*>& GetExtensions() const { return _Extensions; }

  // Null when no storage is given; `new` then builds nothing.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* storage) noexcept;

  const GUID* _ClassId;
  const char* _ClassName;
  KELMetaClass* _BaseClass;
  KELMetaClass* _Implementation;  // for a tie: the extension it forwards to
  ENUMTypeOfClass _TypeOfClass;
  const char* _Framework;
  int _InstanceSize;
  std::vector<KELMetaClass*> _ExtensionOf;  // in order of declaration

 private:
  friend KELMetaClass* fct_RetrieveMetaObject(const char*, ENUMTypeOfClass, KELMetaClass*,
                                              const char*, const char*, int);
  std::vector<KELMetaClass*> _Extensions;  // the reverse of _ExtensionOf, for lookups
  GUID _MintedClassId;                     // identity of a class registered by name
};

// The registered meta class named `className`, created on first request.
// `extendedClassName`, when not null, declares the class an extension of that
// registered class.
KELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass typeOfClass,
                                     KELMetaClass* baseClass, const char* extendedClassName,
                                     const char* framework, int instanceSize);
// As fct_RetrieveMetaObject, for a class whose identifier is fixed in advance
// (an interface): `classId` must outlive the process's use of the class.
KELMetaClass* KELRetrieveMetaObjectWithId(const GUID& classId, const char* className,
                                          ENUMTypeOfClass typeOfClass, KELMetaClass* baseClass,
                                          const char* framework, int instanceSize);
// The registered meta class named `className`, or null.
KELMetaClass* fct_FindMetaObject(const char* className);

// Every meta class built so far, registered or not, in order of construction.
const std::vector<KELMetaClass*>& KELAllMetaClasses();
