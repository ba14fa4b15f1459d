#pragma once

// Base part of every occurrence feature. It has no virtual operations: a node
// never destroys a feature itself, the handler of the feature's kind does,
// through the concrete type.
class VisSGOccurrenceFeature {
 public:
  // Out of line: what a feature holds besides is the layer's own.
  explicit VisSGOccurrenceFeature(unsigned int featureId);
  VisSGOccurrenceFeature(const VisSGOccurrenceFeature&) = delete;
  VisSGOccurrenceFeature& operator=(const VisSGOccurrenceFeature&) = delete;

  unsigned int GetFeatureId() const { return _FeatureId; }
  // The key under which nodes hold features of this kind.
  unsigned int GetFeatureFlag() const { return 1u << _FeatureId; }

 protected:
  ~VisSGOccurrenceFeature() = default;

 private:
  unsigned int _FeatureId;
};
