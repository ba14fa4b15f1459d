#include "KELRbaStickerNotifier.h"

#include "KELMetaClass.h"
#include "KELRep.h"
#include "StickerFeatureIdentity.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceUpdateData.h"

namespace {
KELMetaClass* notifierMeta = nullptr;
}  // namespace

// The instance size the runtime is told.
static_assert(sizeof(KELRbaStickerNotifier) == 32, "the notifier adds no data members");

KELMetaClass* KELRbaStickerNotifier::MetaObject() {
  if (notifierMeta) return notifierMeta;
  notifierMeta =
      fct_RetrieveMetaObject("KELRbaStickerNotifier", KELTypeOfClass_Extension,
                             KELBaseUnknown::MetaObject(), "KEL3DBagRep", "RenderingBase", 32);
  // The slot is set first, so that the declarations below find the class.
  notifierMeta->SetExtensionOf(fct_FindMetaObject("KELSurfacicRep"));
  notifierMeta->SetExtensionOf(fct_FindMetaObject("KEL3DCustomRep"));
  return notifierMeta;
}

KELRbaStickerNotifier::~KELRbaStickerNotifier() = default;

KELMetaClass* KELRbaStickerNotifier::GetClassMeta() { return MetaObject(); }

const char* KELRbaStickerNotifier::IsA() const { return MetaObject()->_ClassName; }

int KELRbaStickerNotifier::IsAKindOf(const char* className) const {
  return MetaObject()->IsAKindOf(className);
}

void KELRbaStickerNotifier::NotifyObservers() {
  KELBaseUnknown* bound = GetImpl(0);
  if (!bound) return;
  // Only reps are extended, so the bound object is one.
  KELRep& rep = *static_cast<KELRep*>(bound);
  if (!rep._Hook) return;
  VisSGObserverEntry* entry = rep._Hook->_FirstObserver;
  if (!entry) return;
  VisSGOccurrenceUpdateData data;
  data._FeatureId = kStickerFeatureId;
  // The successor is read only once the observer has returned. An entry
  // that names no observer has nobody to tell.
  for (; entry; entry = entry->_Next)
    if (VisSGObserver* observer = entry->_Observer) observer->FeatureModified(rep, data);
}

KELBaseUnknown* CreateStickerNotifier() { return new KELRbaStickerNotifier; }
