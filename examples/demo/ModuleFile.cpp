/*
 * Loads the sticker module from a file the user names, provided it is the very file the demo is
 * linked with. LoadStickerModule first has the ELF layout checked, then compares the file's
 * identity with the linked module's, and calls the loader after both agree. A look at the marker's
 * address then confirms that the loader returned the linked copy. A step that fails leaves its
 * reason in `error` and keeps the later ones from running.
 */
#include "ModuleFile.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "KELModuleLoader.h"

// The module's marker export, through which the linked copy is recognised.
extern "C" int HALVERIN_TOLV_INTERNAL_KELRbaObserver();
// The demo's own ELF header, as the linker places it.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace {

// Must spell the function declared above exactly; its C linkage keeps the exported name free of
// C++ mangling, so dlsym can find it.
constexpr char kMarker[] = "HALVERIN_TOLV_INTERNAL_KELRbaObserver";

// [offset, offset + size) lies inside a file of `fileSize` bytes.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  // Subtracting avoids a sum that could wrap. In a file of 100 bytes, offset 40 with size 2^64 - 8
  // would add up to 32 and pass; here the size is compared with 60 and refused. Size 0 at offset
  // 100 still passes.
  return offset <= fileSize && size <= fileSize - offset;
}

template <typename Record>
bool ReadRecords(std::ifstream& in, std::uint64_t offset, unsigned count,
                 std::vector<Record>& records) {
  // Callers check the range with Inside first, so a corrupt offset or count is refused before it
  // gets here. A count of 0 reads nothing and succeeds.
  records.resize(count);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(records.data()),
          static_cast<std::streamsize>(count * sizeof(Record)));
  return static_cast<bool>(in);
}

bool Refuse(std::string& error, const std::string& path, const std::string& reason) {
  error = path + " " + reason;
  return false;
}

}  // namespace

std::string ModuleFileFor(const std::string& name) {
  // The loader would search the library path for a bare name. "a.so" becomes "./a.so", while
  // "lib/a.so" stays as it is.
  return name.find('/') == std::string::npos ? "./" + name : name;
}

std::string LinkedModuleFile() {
  Dl_info info{};
  // Asks the dynamic linker which file holds the marker function. The zeroed info leaves a null
  // name if that fails, which turns into an empty string.
  dladdr(reinterpret_cast<void*>(&HALVERIN_TOLV_INTERNAL_KELRbaObserver), &info);
  return info.dli_fname ? info.dli_fname : "";
}

bool CheckSharedLibraryFile(const std::string& path, std::string& error) {
  // Opened at the end, so that tellg gives the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Refuse(error, path, "cannot be read");
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  const std::string ofSize = " of the file's " + std::to_string(fileSize) + " bytes";
  ElfW(Ehdr) header{};
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
    return Refuse(error, path,
                  "is too short to be a shared library (" + std::to_string(fileSize) + " bytes)");
  if (std::string(reinterpret_cast<const char*>(header.e_ident), SELFMAG) != ELFMAG)
    return Refuse(error, path, "is not an ELF file");
  // The running demo's own header says what this machine needs. The later fields can be read
  // through the ElfW types only if class and byte order match.
  if (header.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] ||
      header.e_machine != __ehdr_start.e_machine)
    return Refuse(error, path, "is built for another kind of machine");
  if (header.e_type != ET_DYN) return Refuse(error, path, "is not a shared library");
  // The tables are read straight into arrays of these structs, so the entry sizes must match. A
  // file without section headers may give any size for them.
  if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
      (header.e_shnum && header.e_shentsize != sizeof(ElfW(Shdr))))
    return Refuse(error, path, "is corrupt: its header gives wrong record sizes");

  // With 64-bit headers, 9 program headers of 56 bytes at offset 64 end at byte 568, so a file of
  // 500 bytes is refused here.
  if (!Inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)), fileSize))
    return Refuse(error, path,
                  "is truncated or corrupt: its program headers end past the end" + ofSize);
  std::vector<ElfW(Phdr)> segments;
  if (!ReadRecords(in, header.e_phoff, header.e_phnum, segments))
    return Refuse(error, path, "cannot be read");
  // p_filesz is what the segment takes up in the file; its size in memory may be larger, as the
  // rest is filled with zeros.
  for (unsigned i = 0; i < segments.size(); ++i)
    if (!Inside(segments[i].p_offset, segments[i].p_filesz, fileSize))
      return Refuse(error, path,
                    "is truncated or corrupt: segment " + std::to_string(i) + " ends at byte " +
                        std::to_string(segments[i].p_offset + segments[i].p_filesz) + ofSize);

  if (!Inside(header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(ElfW(Shdr)), fileSize))
    return Refuse(error, path,
                  "is truncated or corrupt: its section headers end past the end" + ofSize);
  std::vector<ElfW(Shdr)> sections;
  if (!ReadRecords(in, header.e_shoff, header.e_shnum, sections))
    return Refuse(error, path, "cannot be read");
  // A SHT_NOBITS section such as .bss has a size but no bytes in the file, so its range is not
  // checked.
  for (unsigned i = 0; i < sections.size(); ++i)
    if (sections[i].sh_type != SHT_NOBITS &&
        !Inside(sections[i].sh_offset, sections[i].sh_size, fileSize))
      return Refuse(
          error, path,
          "is truncated or corrupt: section " + std::to_string(i) + " ends past the end" + ofSize);
  return true;
}

bool LoadStickerModule(const std::string& path, std::string& error) {
  if (!CheckSharedLibraryFile(path, error)) return false;
  // A second copy of the module must never be mapped beside the linked one:
  // its load would register everything a second time.
  const std::string linked = LinkedModuleFile();
  struct stat given {
  }, own{};
  // Device and inode identify the file itself: a symbolic link to the linked module is accepted, a
  // byte-for-byte copy elsewhere is not. If either stat fails, the file is refused.
  if (stat(path.c_str(), &given) != 0 || stat(linked.c_str(), &own) != 0 ||
      given.st_dev != own.st_dev || given.st_ino != own.st_ino) {
    error = path + " is not the file of the sticker module this demo is linked with (" + linked +
            "); the demo uses that module's classes, so it loads no other";
    return false;
  }
  void* module = KELLoadModule(path.c_str(), "KELRbaObserver", error);
  if (!module) return false;
  // Two mappings of the module would hold the marker at different addresses, so equal addresses
  // mean that the linked copy was returned.
  if (dlsym(module, kMarker) == reinterpret_cast<void*>(&HALVERIN_TOLV_INTERNAL_KELRbaObserver))
    return true;
  error = path + " loaded as another copy of the module than the linked one";
  return false;
}
