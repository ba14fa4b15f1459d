#pragma once

#include <utility>
#include <vector>

#include "KELBaseUnknown.h"

// A dictionary entry registered at load, the way modules register: the
// widget's extension implements the test interface through
// CreateTestInterface. A binary that uses this file gets the entry.
struct CreationLog {
  // What the creation function was called with: the object and the second pointer.
  std::vector<std::pair<KELBaseUnknown*, KELBaseUnknown*>> calls;
  // What it hands out: a reference on `answer`, or null.
  KELBaseUnknown* answer = nullptr;
};
extern CreationLog creationLog;
extern int dictionaryVersionMarker;

KELBaseUnknown* CreateTestInterface(KELBaseUnknown* object, KELBaseUnknown* second);
