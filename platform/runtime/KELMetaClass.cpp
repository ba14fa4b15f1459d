/*
 * Builds the runtime's class descriptions and finds them again by name. Both registration
 * functions go through one lookup, which creates a description on the first request for a name and
 * returns the same one afterwards, so the first caller's kind, base, framework and size stand. The
 * constructor enters each description in the list of all of them, while the name registry is
 * filled only by that lookup.
 */
#include "KELMetaClass.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "KELAllocationFaults.h"

namespace {

// Never destroyed: meta classes are used until the process ends, also by
// static destructors of modules.
std::vector<KELMetaClass*>& allMetaClasses() {
  // Built on the first call, so a static initialiser that registers a class may run before this
  // file's own.
  static auto& all = *new std::vector<KELMetaClass*>;
  return all;
}

std::unordered_map<std::string, KELMetaClass*>& registryByName() {
  static auto& registry = *new std::unordered_map<std::string, KELMetaClass*>;
  return registry;
}

// A stable identifier derived from the class name (FNV-1a spread over 16 bytes).
GUID mintClassId(const char* className) {
  std::uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull;
  for (const char* c = className; *c; ++c) {
    // The cast keeps a byte above 0x7F from being sign-extended where char is signed, which would
    // give the same name another identifier there.
    h1 = (h1 ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    h2 = (h2 ^ static_cast<unsigned char>(*c)) * 14695981039346656037ull;
  }
  // With h1 = 0x1122334455667788, Data1 is 0x55667788, Data2 is 0x3344 and Data3 is 0x1122; h2
  // fills Data4 in the machine's byte order.
  GUID id;
  id.Data1 = static_cast<std::uint32_t>(h1);
  id.Data2 = static_cast<std::uint16_t>(h1 >> 32);
  id.Data3 = static_cast<std::uint16_t>(h1 >> 48);
  std::memcpy(id.Data4, &h2, sizeof(id.Data4));
  return id;
}

// The registered meta class named `className`, created on first request
// with `classId` (which may be null).
KELMetaClass* retrieve(const char* className, const GUID* classId, ENUMTypeOfClass typeOfClass,
                       KELMetaClass* baseClass, const char* framework, int instanceSize) {
  if (!className) return nullptr;
  // A new name gets a null slot here, which the test below reads as not yet created. The map
  // copies the name as its key, but the meta class keeps the caller's pointer, so that string must
  // stay valid.
  KELMetaClass*& slot = registryByName()[className];
  if (!slot) {
    // The runtime's own bookkeeping uses the ordinary allocation: callers
    // rely on getting a meta class back.
    slot = ::new KELMetaClass(classId, className, baseClass, nullptr, typeOfClass);
    slot->_Framework = framework;
    slot->_InstanceSize = instanceSize;
  }
  return slot;
}

}  // namespace

KELMetaClass::KELMetaClass(const GUID* classId, const char* className, KELMetaClass* base,
                           KELMetaClass* implementation, ENUMTypeOfClass typeOfClass)
    : _ClassId(classId),
      _ClassName(className),
      _BaseClass(base),
      _Implementation(implementation),
      _TypeOfClass(typeOfClass),
      _Framework(nullptr),
      _InstanceSize(0),
      _MintedClassId() {
  allMetaClasses().push_back(this);
}

void* KELMetaClass::operator new(std::size_t size) noexcept {
  if (KELAllocationMustFail(KELAllocator::MetaClass)) return nullptr;
  return ::operator new(size, std::nothrow);
}

void KELMetaClass::operator delete(void* storage) noexcept { ::operator delete(storage); }

int KELMetaClass::IsAKindOf(const char* className) const {
  if (!className) return 0;
  for (const KELMetaClass* meta = this; meta; meta = meta->_BaseClass)
    if (meta->_ClassName && std::strcmp(meta->_ClassName, className) == 0) return 1;
  return 0;
}

void KELMetaClass::SetExtensionOf(KELMetaClass* extended) {
  if (!extended || IsExtensionOf(extended)) return;
  _ExtensionOf.push_back(extended);
  extended->_Extensions.push_back(this);
}

bool KELMetaClass::IsExtensionOf(const KELMetaClass* extended) const {
  return std::find(_ExtensionOf.begin(), _ExtensionOf.end(), extended) != _ExtensionOf.end();
}

KELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass typeOfClass,
                                     KELMetaClass* baseClass, const char* extendedClassName,
                                     const char* framework, int instanceSize) {
  KELMetaClass* meta =
      retrieve(className, nullptr, typeOfClass, baseClass, framework, instanceSize);
  // An identifier already present is kept, whether fixed or minted earlier. The minted one lives
  // inside the meta class, so the pointer to it lasts as long as the class.
  if (meta && !meta->_ClassId) {
    meta->_MintedClassId = mintClassId(className);
    meta->_ClassId = &meta->_MintedClassId;
  }
  // The extended class must be registered by now: an unknown name yields null, which
  // SetExtensionOf ignores, and no link is made later unless this is called again.
  if (meta && extendedClassName) meta->SetExtensionOf(fct_FindMetaObject(extendedClassName));
  return meta;
}

KELMetaClass* KELRetrieveMetaObjectWithId(const GUID& classId, const char* className,
                                          ENUMTypeOfClass typeOfClass, KELMetaClass* baseClass,
                                          const char* framework, int instanceSize) {
  return retrieve(className, &classId, typeOfClass, baseClass, framework, instanceSize);
}

KELMetaClass* fct_FindMetaObject(const char* className) {
  if (!className) return nullptr;
  const auto& registry = registryByName();
  const auto found = registry.find(className);
  return found == registry.end() ? nullptr : found->second;
}

const std::vector<KELMetaClass*>& KELAllMetaClasses() { return allMetaClasses(); }
