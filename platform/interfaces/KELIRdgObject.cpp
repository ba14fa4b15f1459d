/*
 * Keeps the interface's id local to this file; ClassId hands out a reference.
 */
#include "KELIRdgObject.h"

namespace {
const GUID objectInterfaceId = {
    0x8c1f5b02, 0x6a4d, 0x4e27, {0xb3, 0x90, 0x1d, 0x5e, 0x72, 0x0a, 0xc4, 0x19}};
}  // namespace

const GUID& KELIRdgObject::ClassId() { return objectInterfaceId; }
