#include "KELRbaObserverExport.h"

// Answers 1: a host looks it up to tell that the library it loaded is this
// module.
extern "C" KELRBAOBSERVER_EXPORT int HALVERIN_TOLV_INTERNAL_KELRbaObserver() { return 1; }
