/*
 * Opens a module, proves its identity through its marker function, and builds objects from
 * constructors looked up by symbol in the handle it returned.
 */
#include "KELModuleLoader.h"

#include <dlfcn.h>

#include <new>

void* KELLoadModule(const char* path, const char* name, std::string& error) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the module's symbols from resolving references in libraries loaded later.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = dlerror();  // names the path
    error = std::string("cannot load: ") + (reason ? reason : path);
    return nullptr;
  }
  const std::string markerName = std::string("HALVERIN_TOLV_INTERNAL_") + name;
  const auto marker = reinterpret_cast<int (*)()>(dlsym(module, markerName.c_str()));
  if (!marker || marker() != 1) {
    error = std::string(path) + " is not the module " + name + ": " + markerName +
            (marker ? " does not answer 1" : " is missing");
    dlclose(module);
    return nullptr;
  }
  return module;
}

void* KELConstructExported(void* module, const char* constructorSymbol, std::size_t size) {
  // A complete-object constructor takes the storage as its only argument.
  const auto construct = reinterpret_cast<void (*)(void*)>(dlsym(module, constructorSymbol));
  if (!construct) return nullptr;
  void* storage = ::operator new(size);
  // The constructor cannot check the storage, so `size` must be at least the size of the class.
  construct(storage);
  return storage;
}
