#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "KELBaseUnknown.h"
#include "KELListPtrKELBaseUnknown.h"

// A sticker that exposes its reference count and counts live instances.
class CountingSticker : public KELBaseUnknown {
 public:
  explicit CountingSticker(std::string name) : _Name(std::move(name)) { ++alive; }

  KELLong References() const { return _RefCount; }
  const std::string& Name() const { return _Name; }
  static int Alive() { return alive; }

  // While set, every AddRef and Release is logged as "<name> AddRef" or
  // "<name> Release", so tests can see the order of reference changes.
  void SetLog(std::vector<std::string>* log) { _Log = log; }
  KELULong AddRef() override;
  KELULong Release() override;

 protected:
  ~CountingSticker() override { --alive; }

 private:
  static int alive;
  std::string _Name;
  std::vector<std::string>* _Log = nullptr;
};

// Stickers owned by a test, one reference each. On destruction it checks that
// every sticker is back to that single reference, then releases them all and
// checks that none is left alive.
class StickerPool {
 public:
  StickerPool() = default;
  StickerPool(const StickerPool&) = delete;
  StickerPool& operator=(const StickerPool&) = delete;
  ~StickerPool();

  CountingSticker* Make(const std::string& name);
  // Sticker -> number of references beyond the pool's own.
  KELLong Extra(const CountingSticker* sticker) const { return sticker->References() - 1; }

 private:
  std::vector<CountingSticker*> _Stickers;
};

// Disposes of a list the way every owner of a sticker list must: releases
// each non-null element, then deletes the list.
void DisposeOfStickerList(KELListPtrKELBaseUnknown* list);
struct StickerListDisposer {
  void operator()(KELListPtrKELBaseUnknown* list) const { DisposeOfStickerList(list); }
};
using HeldStickerList = std::unique_ptr<KELListPtrKELBaseUnknown, StickerListDisposer>;

// A list that carries one new reference per non-null element, as a rep hands out.
HeldStickerList MakeStickerList(std::initializer_list<KELBaseUnknown*> elements);
KELListPtrKELBaseUnknown* NewStickerList(std::initializer_list<KELBaseUnknown*> elements);

// The elements at positions 1 to the count, nulls included.
std::vector<KELBaseUnknown*> Elements(KELListPtrKELBaseUnknown* list);
