#include "KELIRbaObserverNotifier.h"
#include "KELInterfaceDictionary.h"
#include "KELRbaStickerNotifier.h"
#include "TIEKELIRbaObserverNotifierKELRbaStickerNotifier.h"

// Built when the module is loaded: from then on, asking a rep of a class that
// the notifier extends for KELIRbaObserverNotifier yields the rep's tie. The
// module is never unloaded, so the entry stays valid; there is no tear-down.
namespace {
const KELFillDictionary registration(
    KELRbaStickerNotifier::MetaObject(), KELIRbaObserverNotifier::MetaObject(),
    reinterpret_cast<void*>(&CreateTIEKELIRbaObserverNotifierKELRbaStickerNotifier), nullptr, 1);
}  // namespace
