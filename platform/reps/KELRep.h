#pragma once

#include <vector>

#include "KELBaseUnknown.h"
#include "KELRepFacets.h"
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

  KELRepStickerSource& GetStickerSource() { return _StickerSource; }

  // Null while no observer shows the rep. Observers create and delete it.
  VisSGOccurrenceHook* _Hook;

 protected:
  ~KELRep() override;

 private:
  std::vector<KELRep*> _ChildReps;
  KELRepChildren _Children;
  KELRepStickerSource _StickerSource;
  KELRepObjectFacet _ObjectFacet;
  KELRepGeometryFacet _GeometryFacet;
};
