#pragma once

#include <cstdint>

#include "KELRbaObserverExport.h"
#include "KELRbaStickerFeature.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"

// The handler of sticker features (feature id 6, flag 64). The scene-graph
// layer calls it to create a rep's sticker feature, erase a node's, and bring
// the sticker features of a rep's occurrences and of everything below them up
// to date. It keeps no state: every call works from its arguments, the rep's
// rendering-data interfaces and the nodes.
class KELRBAOBSERVER_EXPORT KELRbaStickerHandler : public VisSGOccurrenceFeatureGenericHandler {
 public:
  KELRbaStickerHandler();
  KELRbaStickerHandler(const KELRbaStickerHandler& other);
  KELRbaStickerHandler& operator=(const KELRbaStickerHandler&) = delete;
  ~KELRbaStickerHandler() override;

  // Refreshes, creates (with nodes on demand) or erases the sticker features
  // of the rep under each of its father nodes in the context's observer, and
  // of all its descendants, stopping below nodes whose state bit 0 is set.
  void UpdateFeature(const VisSGOccurrenceUpdateContext& context, KELRep& rep) override;
  // Removes the node's sticker feature, if any, and destroys it.
  void EraseFeature(const VisSGOperationContext& context, VisSGOccurrenceNode& node) override;
  std::uint64_t GetFeatureSize(const VisSGOccurrenceFeature& feature) override;
  std::uint64_t GetHandlerSize() override;

 protected:
  // A new sticker feature with what the rep hands out now, linked to the
  // nearest sticker feature at or above `node`; null when the rep gives no
  // list. It is attached to no node: it belongs to the caller.
  KELRbaStickerFeature* _CreateFeature(const VisSGOperationContext& context, KELRep& rep,
                                       VisSGOccurrenceNode* node, bool, bool) override;
  // One step of the update walk: the rep under `father` (null: the rep's
  // first node in the observer), then its children. `fatherFeature` is only
  // handed on to the children.
  void UpdateFeature_Recurse(const VisSGOperationContext& context, KELRep& rep,
                             VisSGOccurrenceNode* father, KELRbaStickerFeature* fatherFeature);
};
