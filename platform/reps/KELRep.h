#pragma once

#include <memory>

#include "KELBaseUnknown.h"
#include "KELRepStickerSource.h"

class KELListPtrKELBaseUnknown;
class KELRep;
class VisSGOccurrenceHook;

// A rep's children: the count first, then the array of child reps.
struct KELRepChildren {
  int _Count;
  KELRep** _Reps;
};

// A node of the scene's rep tree. A rep holds one reference on each child
// it was given, and drops them when it is destroyed. It answers
// KELIRdgObject and KELIRdgGeometry as its sticker source says.
//
// What every walk step reads (the virtual table, the hook pointer, the sticker
// record's presence, the children) lies in the rep's first 64 bytes. Reps
// are not aligned beyond what `new` gives: over-aligned blocks cost more
// heap and scatter the scene (see docs/benchmarks.md). Most reps have no
// stickers: their source and facets are made on first use, in a record of
// their own.
class KELRep : public KELBaseUnknown {
 public:
  KELRep();

  using KELBaseUnknown::QueryInterface;
  // The rendering-data interfaces the sticker source answers, with a
  // reference on the rep; anything else as the runtime answers it.
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  KELMetaClass* GetClassMeta() override;
  static KELMetaClass* MetaObject();

  // Null while the rep has no child.
  virtual const KELRepChildren* GetChildren();
  // Appends `child` (null too, which ends every walk of the children there)
  // and takes a reference on it.
  void AddChild(KELRep* child);

  // What the rendering-data interfaces hand out: by default what the
  // sticker source holds. Outs are left alone when there is no list.
  virtual HRESULT GetObjectStickers(KELListPtrKELBaseUnknown** stickers);
  virtual HRESULT GetFaceCount(int* count);
  virtual HRESULT GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers);

  // Made on first call.
  KELRepStickerSource& GetStickerSource();

  // Null while no observer shows the rep. The scene graph sets it and keeps
  // the hook's storage; the rep only carries the pointer.
  VisSGOccurrenceHook* _Hook;

 protected:
  ~KELRep() override;

 private:
  struct Stickers;

  // Its array is the rep's own, _ChildCapacity long.
  KELRepChildren _Children;
  std::unique_ptr<Stickers> _Stickers;  // null: answers neither interface
  int _ChildCapacity;
};
