/*
 * Builds a root over many bags that share one mesh, so 1000 placements need 1002 reps but give
 * 2001 occurrences.
 */
#include "InstancedParts.h"

#include "BenchSticker.h"
#include "KEL3DBagRep.h"
#include "KELListPtrKELBaseUnknown.h"

InstancedParts::InstancedParts(long placements)
    : _Placements(placements),
      _Sticker(new BenchSticker),
      _Mesh(new KEL3DBagRep),
      _Root(new KEL3DBagRep) {
  // The sources take their own references; this list holds none.
  KELListPtrKELBaseUnknown stickers(0);
  stickers.Append(_Sticker);
  _Mesh->GetStickerSource().SetObjectStickers(&stickers);
  for (long placement = 0; placement < placements; ++placement) {
    KELRep* bag = new KEL3DBagRep;
    bag->GetStickerSource().SetObjectStickers(&stickers);
    bag->AddChild(_Mesh);
    _Root->AddChild(bag);
    // The root's reference now keeps the bag, whereas _Mesh and _Sticker keep their creation
    // references until the destructor.
    bag->Release();
  }
}

InstancedParts::~InstancedParts() {
  _Root->Release();
  _Mesh->Release();
  _Sticker->Release();
}
