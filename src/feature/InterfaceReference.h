#pragma once

#include <memory>

#include "KELBaseUnknown.h"

// One reference on an interface, released when the holder goes, an exception
// on the way included.
struct InterfaceRelease {
  void operator()(KELBaseUnknown* answered) const { answered->Release(); }
};
template <typename Interface>
using InterfaceReference = std::unique_ptr<Interface, InterfaceRelease>;
