/*
 * Keeps reference counts observable and balanced in tests: stickers log their count changes, the
 * pool checks for leftover references, and the list helpers pair each reference taken with one
 * released.
 */
#include "CountingSticker.h"

#include <gtest/gtest.h>

int CountingSticker::alive = 0;

KELULong CountingSticker::AddRef() {
  if (_Log) _Log->push_back(_Name + " AddRef");
  return KELBaseUnknown::AddRef();
}

KELULong CountingSticker::Release() {
  // Logged before the base call, because the last release destroys the sticker and its name with
  // it.
  if (_Log) _Log->push_back(_Name + " Release");
  return KELBaseUnknown::Release();
}

StickerPool::~StickerPool() {
  for (CountingSticker* sticker : _Stickers) {
    EXPECT_EQ(sticker->References(), 1) << "references left on sticker " << sticker->Name();
    // Drop whatever is left so one failure does not cascade into leaks.
    while (sticker->References() > 1) sticker->Release();
    // Gives up the pool's own reference, the one each sticker was created with.
    sticker->Release();
  }
  EXPECT_EQ(CountingSticker::Alive(), 0);
}

CountingSticker* StickerPool::Make(const std::string& name) {
  auto* sticker = new CountingSticker(name);
  _Stickers.push_back(sticker);
  return sticker;
}

void DisposeOfStickerList(KELListPtrKELBaseUnknown* list) {
  const int count = list->Size();
  for (int position = 1; position <= count; ++position)
    if (KELBaseUnknown* sticker = (*list)[position]) sticker->Release();
  delete list;
}

KELListPtrKELBaseUnknown* NewStickerList(std::initializer_list<KELBaseUnknown*> elements) {
  // The argument is 0 because ContractChecks fails a test in which a list is made with a non-zero
  // one.
  auto* list = new KELListPtrKELBaseUnknown(0);
  for (KELBaseUnknown* sticker : elements) {
    if (sticker) sticker->AddRef();
    list->Append(sticker);
  }
  return list;
}

HeldStickerList MakeStickerList(std::initializer_list<KELBaseUnknown*> elements) {
  return HeldStickerList(NewStickerList(elements));
}

// The pointers are borrowed: no reference is added, so they are valid only while something else
// holds the stickers.
std::vector<KELBaseUnknown*> Elements(KELListPtrKELBaseUnknown* list) {
  std::vector<KELBaseUnknown*> elements;
  if (!list) return elements;
  for (int position = 1; position <= list->Size(); ++position)
    elements.push_back((*list)[position]);
  return elements;
}
