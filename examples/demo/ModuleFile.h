#pragma once

#include <string>

// The sticker module as the demo gets it: linked, so that its declared
// classes are used as another module uses them, and loaded through the
// runtime's loader from the file a user names, as a host loads a module.

// The file that `name` means: a name without '/' is a file in the current
// directory, never one looked for on the library path.
std::string ModuleFileFor(const std::string& name);

// The file of the module the demo is linked with.
std::string LinkedModuleFile();

// Checks the file against its own ELF headers before anything maps it: it
// must be a shared library for this machine whose program headers, segments,
// section headers and sections all lie inside the file. A truncated or
// corrupt file is refused here, with the reason in `error`, instead of
// faulting when it is mapped.
bool CheckSharedLibraryFile(const std::string& path, std::string& error);

// Checks the file, makes sure it is the file of the module the demo is
// linked with (no second copy is ever mapped), and loads it with the
// runtime's loader, which checks the module's marker; false with the reason
// in `error` otherwise.
bool LoadStickerModule(const std::string& path, std::string& error);
