#include "KEL3DBagRep.h"
#include "KEL3DCustomRep.h"
#include "KELSurfacicRep.h"

// Modules look the rep classes up by name while they load, so their meta
// classes must exist as soon as the platform library is loaded.
namespace {
struct RepClassRegistration {
  RepClassRegistration() {
    KEL3DBagRep::MetaObject();
    KELSurfacicRep::MetaObject();
    KEL3DCustomRep::MetaObject();
  }
} const registration;
}  // namespace
