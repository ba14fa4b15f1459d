#include "KELMetaClass.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "KELAllocationFaults.h"

namespace {

std::vector<KELMetaClass*>& allMetaClasses() {
  static std::vector<KELMetaClass*> all;
  return all;
}

std::unordered_map<std::string, KELMetaClass*>& registryByName() {
  static std::unordered_map<std::string, KELMetaClass*> registry;
  return registry;
}

// A stable identifier derived from the class name (FNV-1a spread over 16 bytes).
GUID mintClassId(const char* className) {
  std::uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull;
  for (const char* c = className; *c; ++c) {
    h1 = (h1 ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    h2 = (h2 ^ static_cast<unsigned char>(*c)) * 14695981039346656037ull;
  }
  GUID id;
  id.Data1 = static_cast<std::uint32_t>(h1);
  id.Data2 = static_cast<std::uint16_t>(h1 >> 32);
  id.Data3 = static_cast<std::uint16_t>(h1 >> 48);
  std::memcpy(id.Data4, &h2, sizeof(id.Data4));
  return id;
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
  if (KELAllocationMustFail()) return nullptr;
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
  if (extended && !IsExtensionOf(extended)) _ExtensionOf.push_back(extended);
}

bool KELMetaClass::IsExtensionOf(const KELMetaClass* extended) const {
  return std::find(_ExtensionOf.begin(), _ExtensionOf.end(), extended) != _ExtensionOf.end();
}

KELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass typeOfClass,
                                     KELMetaClass* baseClass, const char* extendedClassName,
                                     const char* framework, int instanceSize) {
  if (!className) return nullptr;
  KELMetaClass*& slot = registryByName()[className];
  if (!slot) {
    // The runtime's own bookkeeping uses the ordinary allocation: callers
    // rely on getting a meta class back.
    slot = ::new KELMetaClass(nullptr, className, baseClass, nullptr, typeOfClass);
    slot->_MintedClassId = mintClassId(className);
    slot->_ClassId = &slot->_MintedClassId;
    slot->_Framework = framework;
    slot->_InstanceSize = instanceSize;
  }
  if (extendedClassName) slot->SetExtensionOf(fct_FindMetaObject(extendedClassName));
  return slot;
}

KELMetaClass* fct_FindMetaObject(const char* className) {
  if (!className) return nullptr;
  const auto& registry = registryByName();
  const auto found = registry.find(className);
  return found == registry.end() ? nullptr : found->second;
}

const std::vector<KELMetaClass*>& KELAllMetaClasses() { return allMetaClasses(); }
