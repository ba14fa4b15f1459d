#pragma once

class KELListPtrKELBaseUnknown;

// The reference rule of sticker lists: a list that the module holds or hands
// out carries one reference per non-null element.

// One new reference on each non-null element (positions 1 up to the count).
void AddStickerReferences(KELListPtrKELBaseUnknown& list);

// A new list with the elements of `source`, and one new reference each; null
// for null.
KELListPtrKELBaseUnknown* CopyStickerList(const KELListPtrKELBaseUnknown* source);

// Releases each non-null element (positions 1 up to the count), then deletes
// the list. Null does nothing.
void DisposeStickerList(KELListPtrKELBaseUnknown* list);
