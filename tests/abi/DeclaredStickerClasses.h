#pragma once

// The module's two exported classes as a caller declares them, from their
// published declarations alone: no header of the module is included, only
// the platform's. A program built against this and linked with the module
// sees the module's binary interface the way another module of the platform
// does.

#include <cstdint>

#include "VisSGOccurrenceFeature.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"

class KELListPtrKELBaseUnknown;
class KELRep;
class VisSGOccurrenceNode;
struct VisSGOperationContext;
struct VisSGOccurrenceUpdateContext;

class KELRbaStickerFeature : public VisSGOccurrenceFeature {
 public:
  static const unsigned int FeatureId;
  static const unsigned int FeatureFlag;

  KELRbaStickerFeature();
  virtual ~KELRbaStickerFeature();

  KELListPtrKELBaseUnknown* GetStickers();
  KELListPtrKELBaseUnknown* GetFaceStickers();
  void SetStickers(KELListPtrKELBaseUnknown* stickers);
  void SetFaceStickers(KELListPtrKELBaseUnknown* stickers);
  void SetFather(KELRbaStickerFeature* father);
  void GetStack(KELListPtrKELBaseUnknown* stack);

 private:
  KELListPtrKELBaseUnknown* _ObjectStickers;
  KELListPtrKELBaseUnknown* _FaceStickers;
  KELRbaStickerFeature* _Father;
};

class KELRbaStickerHandler : public VisSGOccurrenceFeatureGenericHandler {
 public:
  KELRbaStickerHandler();
  KELRbaStickerHandler(const KELRbaStickerHandler& other);
  virtual ~KELRbaStickerHandler();

  virtual void UpdateFeature(const VisSGOccurrenceUpdateContext& context, KELRep& rep);
  virtual void EraseFeature(const VisSGOperationContext& context, VisSGOccurrenceNode& node);
  virtual std::uint64_t GetFeatureSize(const VisSGOccurrenceFeature& feature);
  virtual std::uint64_t GetHandlerSize();

 protected:
  virtual KELRbaStickerFeature* _CreateFeature(const VisSGOperationContext& context, KELRep& rep,
                                               VisSGOccurrenceNode* node, bool, bool);
  void UpdateFeature_Recurse(const VisSGOperationContext& context, KELRep& rep,
                             VisSGOccurrenceNode* father, KELRbaStickerFeature* fatherFeature);
};
