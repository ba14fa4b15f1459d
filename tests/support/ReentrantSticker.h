#pragma once

#include <functional>
#include <string>
#include <utility>

#include "CountingSticker.h"

// A sticker whose destructor calls back into whatever the test gives it, as
// a sticker of another module may do when its last reference goes: read a
// stack, run an update, erase or set another feature.
class ReentrantSticker : public CountingSticker {
 public:
  ReentrantSticker(std::string name, std::function<void()> atDestruction)
      : CountingSticker(std::move(name)), _AtDestruction(std::move(atDestruction)) {}

 protected:
  ~ReentrantSticker() override { _AtDestruction(); }

 private:
  std::function<void()> _AtDestruction;
};
