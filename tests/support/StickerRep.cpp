/*
 * Logs how a rep is asked for its stickers and leaves the answers to KEL3DBagRep. Each override
 * logs before it forwards, so the log holds requests in the order they arrive, whatever their
 * result.
 */
#include "StickerRep.h"

#include "CountingSticker.h"
#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"

void StickerRep::GiveObjectStickers(std::initializer_list<KELBaseUnknown*> stickers) {
  // The temporary list lives to the end of this statement; its disposer then releases the elements
  // and deletes it, so get() passes no ownership on.
  GetStickerSource().SetObjectStickers(MakeStickerList(stickers).get());
}

void StickerRep::GiveFaceStickers(int face, std::initializer_list<KELBaseUnknown*> stickers) {
  GetStickerSource().SetFaceStickers(face, MakeStickerList(stickers).get());
}

void StickerRep::Log(const std::string& call) const {
  if (_Log) _Log->push_back(_Name + ": " + call);
}

// Only the two rendering interfaces are logged; queries for other interfaces are forwarded
// silently.
HRESULT StickerRep::QueryInterface(const GUID& iid, void** out) {
  if (iid == KELIRdgObject::ClassId())
    Log("QueryInterface KELIRdgObject");
  else if (iid == KELIRdgGeometry::ClassId())
    Log("QueryInterface KELIRdgGeometry");
  return KEL3DBagRep::QueryInterface(iid, out);
}

KELULong StickerRep::Release() {
  Log("Release");
  return KEL3DBagRep::Release();
}

HRESULT StickerRep::GetObjectStickers(KELListPtrKELBaseUnknown** stickers) {
  Log("GetObjectStickers");
  return KEL3DBagRep::GetObjectStickers(stickers);
}

HRESULT StickerRep::GetFaceCount(int* count) {
  Log("GetFaceCount");
  return KEL3DBagRep::GetFaceCount(count);
}

HRESULT StickerRep::GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) {
  Log("GetStickersOfFace " + std::to_string(face));
  return KEL3DBagRep::GetStickersOfFace(face, stickers);
}

std::string NameOf(KELRep& rep) {
  // The pointer form of dynamic_cast gives null for a rep of another class, where the reference
  // form would throw.
  auto* named = dynamic_cast<StickerRep*>(&rep);
  return named ? named->Name() : "?";
}
