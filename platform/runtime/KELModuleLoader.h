#pragma once

#include <cstddef>
#include <string>

// How a host loads a module of the platform. Loading runs the module's
// static initialisation, through which it registers its implementations in
// the runtime. Modules are never unloaded: what they registered stays valid
// for the life of the process.

// Loads the shared library at `path` and checks that it is the module
// `name`: its marker function HALVERIN_TOLV_INTERNAL_<name> answers 1.
// Returns the library's handle; null, with the reason in `error`, when it
// cannot be loaded or is not that module.
void* KELLoadModule(const char* path, const char* name, std::string& error);

// Builds an object of a class that a loaded module exports, through the
// class's exported default constructor (its linker symbol), in `size` bytes
// from the ordinary allocation. Null when the module has no such symbol.
// The object is destroyed through its virtual destructor (a delete).
void* KELConstructExported(void* module, const char* constructorSymbol, std::size_t size);
