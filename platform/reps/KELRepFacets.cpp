/*
 * Passes each call on a facet straight to the rep it refers to, so identity, lifetime and sticker
 * data all come from the rep. A facet keeps no count of its own: the last Release through one may
 * destroy the rep, and the facet with it.
 */
#include "KELRepFacets.h"

#include "KELRep.h"

HRESULT KELRepObjectFacet::QueryInterface(const GUID& iid, void** out) {
  return _Rep.QueryInterface(iid, out);
}
KELULong KELRepObjectFacet::AddRef() { return _Rep.AddRef(); }
KELULong KELRepObjectFacet::Release() { return _Rep.Release(); }
HRESULT KELRepObjectFacet::GetObjectStickers(KELListPtrKELBaseUnknown** stickers) {
  return _Rep.GetObjectStickers(stickers);
}

HRESULT KELRepGeometryFacet::QueryInterface(const GUID& iid, void** out) {
  return _Rep.QueryInterface(iid, out);
}
KELULong KELRepGeometryFacet::AddRef() { return _Rep.AddRef(); }
KELULong KELRepGeometryFacet::Release() { return _Rep.Release(); }
HRESULT KELRepGeometryFacet::GetFaceCount(int* count) { return _Rep.GetFaceCount(count); }
HRESULT KELRepGeometryFacet::GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) {
  return _Rep.GetStickersOfFace(face, stickers);
}
