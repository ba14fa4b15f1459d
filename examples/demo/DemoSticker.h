#pragma once

#include <string>

#include "KELBaseUnknown.h"

// A sticker of the demo: a component with a name to print. Reps and features
// hold references on it like on any sticker.
class DemoSticker : public KELBaseUnknown {
 public:
  explicit DemoSticker(std::string name) : _Name(std::move(name)) {}

  const std::string& Name() const { return _Name; }
  KELLong References() const { return _RefCount; }

 protected:
  ~DemoSticker() override = default;

 private:
  std::string _Name;
};
