/*
 * Defines ClassId, which hands out a reference to the header's constant Id.
 */
#include "KELIRdgGeometry.h"

const GUID& KELIRdgGeometry::ClassId() { return Id; }
