#include "KELInterfaceDictionary.h"

#include <cstdint>
#include <cstring>

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"

namespace {

// Never destroyed: modules are never unloaded, so their entries stay valid
// until the process ends.
std::vector<KELDictionaryEntry>& entries() {
  static auto& all = *new std::vector<KELDictionaryEntry>;
  return all;
}

bool provides(const KELDictionaryEntry& entry, const GUID& iid) {
  return entry._Interface && entry._Interface->_ClassId && *entry._Interface->_ClassId == iid;
}

const KELDictionaryEntry* findEntry(const KELMetaClass* implementation, const GUID& iid) {
  for (const KELDictionaryEntry& entry : entries())
    if (entry._Implementation == implementation && entry._CreationFunction && provides(entry, iid))
      return &entry;
  return nullptr;
}

// Whether any entry provides an interface, remembered by identifier with the
// generation it was found in: queries that most objects fail ask it often.
struct ProvidedAnswer {
  GUID _Iid;
  unsigned _Generation;  // 0: empty slot
  bool _Provided;
};
constexpr std::size_t kRememberedAnswers = 8;
ProvidedAnswer rememberedAnswers[kRememberedAnswers] = {};

// All sixteen bytes count: identifiers often differ in a few only.
ProvidedAnswer& rememberedAnswerFor(const GUID& iid) {
  std::uint64_t halves[2];
  static_assert(sizeof(halves) == sizeof(GUID), "an identifier is two 64-bit halves");
  std::memcpy(halves, &iid, sizeof(halves));
  const std::uint64_t mixed = (halves[0] ^ halves[1]) * std::uint64_t{0x9E3779B97F4A7C15};
  static_assert(kRememberedAnswers == 8, "the top three bits pick the slot");
  return rememberedAnswers[mixed >> 61];
}

}  // namespace

bool KELDictionaryProvides(const GUID& iid) {
  ProvidedAnswer& answer = rememberedAnswerFor(iid);
  if (answer._Generation == KELDictionaryGenerationCount && answer._Iid == iid)
    return answer._Provided;
  bool provided = false;
  for (const KELDictionaryEntry& entry : entries())
    if (provides(entry, iid)) {
      provided = true;
      break;
    }
  answer = {iid, KELDictionaryGenerationCount, provided};
  return provided;
}

unsigned KELDictionaryGenerationCount = 1;

KELFillDictionary::KELFillDictionary(const KELMetaClass* implementation,
                                     const KELMetaClass* interface, void* creationFunction,
                                     void* reserved, int version) {
  entries().push_back({implementation, interface, creationFunction, reserved, version});
  ++KELDictionaryGenerationCount;
}

KELBaseUnknown* KELCreateInterfaceFromDictionary(KELBaseUnknown* object, const GUID& iid) {
  // Most requests that get here are for interfaces no module provides (a rep
  // asked for rendering data it has not got): answer them without the walk.
  if (!KELDictionaryProvides(iid)) return nullptr;
  for (const KELMetaClass* meta = object->GetClassMeta(); meta; meta = meta->_BaseClass)
    for (const KELMetaClass* extension : meta->GetExtensions())
      if (const KELDictionaryEntry* entry = findEntry(extension, iid)) {
        const auto create =
            reinterpret_cast<KELInterfaceCreationFunction>(entry->_CreationFunction);
        // The second pointer names an outer object that answers for `object`;
        // this runtime composes no objects, so there is none.
        return create(object, nullptr);
      }
  return nullptr;
}

const std::vector<KELDictionaryEntry>& KELDictionaryEntries() { return entries(); }
