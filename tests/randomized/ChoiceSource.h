#pragma once

#include <cstddef>
#include <cstdint>

// Where a scenario's choices come from: a seeded generator for the
// randomized suite, or the bytes of a fuzz input. Whatever the source, the
// same choices build the same scenario.
class ChoiceSource {
 public:
  virtual ~ChoiceSource() = default;
  // A value from 0 to `bound` - 1 (0 when `bound` is at most 1).
  virtual unsigned int Below(unsigned int bound) = 0;
  // True once the source has nothing more to give; it then answers 0.
  virtual bool Exhausted() const = 0;

  bool OneIn(unsigned int odds) { return Below(odds) == 0; }
};

// Splitmix64: small, fast, and the same sequence on every platform.
class SeededChoices final : public ChoiceSource {
 public:
  explicit SeededChoices(std::uint64_t seed) : _State(seed) {}
  unsigned int Below(unsigned int bound) override;
  bool Exhausted() const override { return false; }

 private:
  std::uint64_t _State;
};

// Reads the choices from a byte string: one byte per choice below 256, two
// above.
class ByteChoices final : public ChoiceSource {
 public:
  ByteChoices(const std::uint8_t* data, std::size_t size) : _Data(data), _Size(size) {}
  unsigned int Below(unsigned int bound) override;
  bool Exhausted() const override { return _Next >= _Size; }

 private:
  const std::uint8_t* _Data;
  std::size_t _Size;
  std::size_t _Next = 0;
};
