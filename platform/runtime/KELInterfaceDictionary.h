#pragma once

#include <vector>

#include "KELTypes.h"

class KELBaseUnknown;
class KELMetaClass;

// The interface dictionary: which implementation class provides which
// interface, and the function that hands out that interface for an object.
// A module enters its implementations with one static KELFillDictionary
// object each, built when the module is loaded; entries stay for the life of
// the process.

// How an entry's implementation hands out its interface for `object`: the
// interface with one reference for the caller, or null.
using KELInterfaceCreationFunction = KELBaseUnknown* (*)(KELBaseUnknown* object,
                                                         KELBaseUnknown* second);

struct KELDictionaryEntry {
  const KELMetaClass* _Implementation;
  const KELMetaClass* _Interface;
  void* _CreationFunction;  // a KELInterfaceCreationFunction
  // Recorded as given; this runtime reads neither.
  void* _Reserved;
  int _Version;
};

class KELFillDictionary {
 public:
  KELFillDictionary(const KELMetaClass* implementation, const KELMetaClass* interface,
                    void* creationFunction, void* reserved, int version);
};

// Asks the dictionary for the interface `iid` on `object`: the entries of the
// extensions declared on the object's class and its bases, nearest class
// first. Null when no entry provides it.
KELBaseUnknown* KELCreateInterfaceFromDictionary(KELBaseUnknown* object, const GUID& iid);

// Whether any entry provides the interface `iid`, for whatever class.
bool KELDictionaryProvides(const GUID& iid);

// 1 at first, one more with every entry made: an answer of the dictionary
// that a caller remembers with the generation it got it in holds while the
// generation stays. Read inline: a rep checks it on every query it fails.
extern unsigned KELDictionaryGenerationCount;  // only the dictionary changes it
inline unsigned KELDictionaryGeneration() { return KELDictionaryGenerationCount; }

// Every entry made so far, in order of registration.
const std::vector<KELDictionaryEntry>& KELDictionaryEntries();
