#pragma once

#include <cstdint>

class KELRep;
class VisSGOccurrenceFeature;
class VisSGOccurrenceNode;
struct VisSGOperationContext;
struct VisSGOccurrenceUpdateContext;

// The handler of one kind of feature: the scene-graph layer calls it to
// create, update and erase features of that kind. The order of the virtual
// operations is part of the layer's binary contract.
class VisSGOccurrenceFeatureGenericHandler {
 public:
  // `mode` is the host's to interpret; the layer only keeps it.
  VisSGOccurrenceFeatureGenericHandler(unsigned int featureId, unsigned int mode);
  // Member-wise: the three fields are the layout that handlers compile against.
  VisSGOccurrenceFeatureGenericHandler(const VisSGOccurrenceFeatureGenericHandler&) = default;
  VisSGOccurrenceFeatureGenericHandler& operator=(const VisSGOccurrenceFeatureGenericHandler&) =
      delete;
  virtual ~VisSGOccurrenceFeatureGenericHandler();

  // A node got a child, or a node is about to go; nothing to do by default.
  // Out of line, like the destructor: a handler that inherits them calls the
  // layer's own, not a copy compiled from this header.
  virtual void NotifyChildCreation(const VisSGOperationContext& context, VisSGOccurrenceNode& node);
  virtual void NotifyNodeDestruction(const VisSGOperationContext& context,
                                     VisSGOccurrenceNode& father, VisSGOccurrenceNode& node);
  // Brings the features of the rep's occurrences in the context's observer up to date.
  virtual void UpdateFeature(const VisSGOccurrenceUpdateContext& context, KELRep& rep) = 0;
  // Removes the node's feature of this kind and destroys it.
  virtual void EraseFeature(const VisSGOperationContext& context, VisSGOccurrenceNode& node) = 0;
  virtual std::uint64_t GetFeatureSize(const VisSGOccurrenceFeature& feature) = 0;
  virtual std::uint64_t GetHandlerSize() = 0;
  // A new feature for the rep, not attached to any node, or null.
  virtual VisSGOccurrenceFeature* _CreateFeature(const VisSGOperationContext& context, KELRep& rep,
                                                 VisSGOccurrenceNode* node, bool, bool) = 0;

  unsigned int GetFeatureId() const { return _FeatureId; }
  unsigned int GetMode() const { return _Mode; }

 private:
  std::uint16_t _FeatureId;
  std::uint8_t _Mode;
  [[maybe_unused]] std::uint8_t _Spare;  // pads the layout; never read
};
