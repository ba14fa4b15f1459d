/*
 * Defines ClassId, which returns the header's constant Id by reference.
 */
#include "KELIRdgObject.h"

const GUID& KELIRdgObject::ClassId() { return Id; }
