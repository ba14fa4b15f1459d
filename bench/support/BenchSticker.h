#pragma once

#include "KELBaseUnknown.h"

// A sticker as the benchmarks see one: a component and nothing more.
class BenchSticker : public KELBaseUnknown {
 protected:
  ~BenchSticker() override = default;
};
