#pragma once

#include "VisSGOccurrenceFeature.h"

// One occurrence of a rep in an observer's tree. Holds at most one feature per
// kind, keyed by the feature flag (1 << feature id). Callers built against
// this header read the father link and the state flags; the features are
// reached through calls only, as their storage is the scene graph's own.
class VisSGOccurrenceNode {
 public:
  // State flag bits.
  static constexpr unsigned int kDoNotDescend = 1u << 0;    // updates stop at this node
  static constexpr unsigned int kNotifyOnUpdate = 1u << 1;  // with bit 0: report updates

  explicit VisSGOccurrenceNode(VisSGOccurrenceNode* parent = nullptr);
  VisSGOccurrenceNode(const VisSGOccurrenceNode&) = delete;
  VisSGOccurrenceNode& operator=(const VisSGOccurrenceNode&) = delete;
  // Features still held are not the node's to destroy: whoever owns the
  // node erases them through their handlers first.
  ~VisSGOccurrenceNode();

  // 1 when the node now holds `feature` under its flag; 0 when it is null,
  // has no valid id, or the node already holds a feature of that kind.
  int AddFeature(VisSGOccurrenceFeature* feature);
  // The feature held under `featureFlag`, or null.
  VisSGOccurrenceFeature* GetFeature(unsigned int featureFlag) const;
  // Detaches and returns the feature held under `featureFlag` (now the
  // caller's), or null.
  VisSGOccurrenceFeature* RemoveFeature(unsigned int featureFlag);
  // Flags of the features held.
  unsigned int GetFeatureMask() const { return _FeatureMask; }

  VisSGOccurrenceNode* _Parent;  // null at the root
  unsigned int _StateFlags;

 private:
  // A node of this size holds its first features itself: no allocation, and
  // no second cache line to load when a walk asks for them.
  static constexpr int kInlineFeatures = 2;

  // Dense array ordered by feature id: a feature's index is the number of
  // lower flags held, so a lookup is a bit test and a load.
  unsigned int _FeatureMask;
  VisSGOccurrenceFeature** _Features;  // _InlineFeatures, or an array of exactly the count
  VisSGOccurrenceFeature* _InlineFeatures[kInlineFeatures];
};
