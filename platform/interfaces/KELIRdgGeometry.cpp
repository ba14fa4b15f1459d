/*
 * Defines the interface's id, which other files reach only through ClassId.
 */
#include "KELIRdgGeometry.h"

namespace {
const GUID geometryInterfaceId = {
    0x3e9a7d61, 0x0f52, 0x4b8c, {0xa7, 0x2e, 0x64, 0x18, 0xd9, 0x5b, 0x03, 0xf6}};
}  // namespace

const GUID& KELIRdgGeometry::ClassId() { return geometryInterfaceId; }
