#pragma once

#include <string>
#include <vector>

class KELBaseUnknown;
class KELListPtrKELBaseUnknown;
class KELRbaStickerFeature;
class VisSGOccurrenceFeatureGenericHandler;

// The sticker module as a host sees it when it loads it at run time instead
// of linking it: the library, checked by its marker, and the exported C++
// operations the demo calls, looked up by their linker names.
class StickerModule {
 public:
  // Loads the module at `path`; false, with the reason in `error`, when it
  // cannot be loaded, is not the sticker module or lacks an export.
  bool Load(const std::string& path, std::string& error);

  // A new sticker handler; the caller deletes it.
  VisSGOccurrenceFeatureGenericHandler* NewHandler() const;

  // The feature's lists, each element as it stands (nulls too); a feature
  // recording no list gives nothing and sets `recorded` to false.
  std::vector<KELBaseUnknown*> Stickers(const KELRbaStickerFeature& feature, bool& recorded) const;
  std::vector<KELBaseUnknown*> FaceStickers(const KELRbaStickerFeature& feature,
                                            bool& recorded) const;
  std::vector<KELBaseUnknown*> Stack(const KELRbaStickerFeature& feature) const;

 private:
  using ListGetter = KELListPtrKELBaseUnknown* (*)(const KELRbaStickerFeature*);
  using StackGetter = void (*)(const KELRbaStickerFeature*, KELListPtrKELBaseUnknown*);

  void* _Library = nullptr;
  void* _HandlerConstructor = nullptr;
  ListGetter _GetStickers = nullptr;
  ListGetter _GetFaceStickers = nullptr;
  StackGetter _GetStack = nullptr;
};
