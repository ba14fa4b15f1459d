/*
 * Reaches a module loaded at run time through addresses that dlsym finds by name. Load must
 * succeed before the other methods run, since the getters call through the pointers it fills. The
 * lists they get carry references; Take turns each list into a plain vector and settles those
 * references.
 */
#include "StickerModule.h"

#include <dlfcn.h>

#include "KELListPtrKELBaseUnknown.h"
#include "KELModuleLoader.h"
#include "KELRbaStickerHandler.h"

namespace {

// Linker names of the module's exports that the demo calls. A member
// function takes the object as its first argument.
constexpr char kHandlerConstructor[] = "_ZN20KELRbaStickerHandlerC1Ev";
constexpr char kGetStickers[] = "_ZN20KELRbaStickerFeature11GetStickersEv";
constexpr char kGetFaceStickers[] = "_ZN20KELRbaStickerFeature15GetFaceStickersEv";
constexpr char kGetStack[] = "_ZN20KELRbaStickerFeature8GetStackEP24KELListPtrKELBaseUnknown";

// The elements of a list handed out with one reference each; the references
// are dropped and the list deleted, as its receiver must.
std::vector<KELBaseUnknown*> Take(KELListPtrKELBaseUnknown* list) {
  std::vector<KELBaseUnknown*> elements;
  // List positions run from 1 to Size() inclusive.
  for (int position = 1; position <= list->Size(); ++position)
    elements.push_back((*list)[position]);
  // From here the returned pointers hold no reference, so they can be used only while something
  // else keeps the elements alive.
  for (KELBaseUnknown* element : elements)
    if (element) element->Release();
  delete list;
  return elements;
}

}  // namespace

bool StickerModule::Load(const std::string& path, std::string& error) {
  _Library = KELLoadModule(path.c_str(), "KELRbaObserver", error);
  if (!_Library) return false;
  _HandlerConstructor = dlsym(_Library, kHandlerConstructor);
  _GetStickers = reinterpret_cast<ListGetter>(dlsym(_Library, kGetStickers));
  _GetFaceStickers = reinterpret_cast<ListGetter>(dlsym(_Library, kGetFaceStickers));
  _GetStack = reinterpret_cast<StackGetter>(dlsym(_Library, kGetStack));
  // All four must be found; on failure the library handle and the addresses already found stay
  // set.
  if (_HandlerConstructor && _GetStickers && _GetFaceStickers && _GetStack) return true;
  error = path + " lacks an export of KELRbaStickerHandler or KELRbaStickerFeature";
  return false;
}

// The size comes from the header seen here, so the class layout must match the one the module was
// built with.
VisSGOccurrenceFeatureGenericHandler* StickerModule::NewHandler() const {
  return static_cast<KELRbaStickerHandler*>(
      KELConstructExported(_Library, kHandlerConstructor, sizeof(KELRbaStickerHandler)));
}

std::vector<KELBaseUnknown*> StickerModule::Stickers(const KELRbaStickerFeature& feature,
                                                     bool& recorded) const {
  KELListPtrKELBaseUnknown* list = _GetStickers(&feature);
  recorded = list != nullptr;
  return list ? Take(list) : std::vector<KELBaseUnknown*>();
}

std::vector<KELBaseUnknown*> StickerModule::FaceStickers(const KELRbaStickerFeature& feature,
                                                         bool& recorded) const {
  KELListPtrKELBaseUnknown* list = _GetFaceStickers(&feature);
  recorded = list != nullptr;
  return list ? Take(list) : std::vector<KELBaseUnknown*>();
}

std::vector<KELBaseUnknown*> StickerModule::Stack(const KELRbaStickerFeature& feature) const {
  auto* stack = new KELListPtrKELBaseUnknown(0);
  // Here the caller makes the list and the module fills it; Take then deletes it.
  _GetStack(&feature, stack);
  return Take(stack);
}
