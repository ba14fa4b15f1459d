/*
 * Stores a node's features in an array sorted by id, beside a mask of the kinds held. Adding,
 * finding and removing all derive the index from the mask, so mask and array must change together.
 * The array starts inside the node and moves to the heap with the third feature.
 */
#include "VisSGOccurrenceNode.h"

#include <algorithm>

VisSGOccurrenceNode::VisSGOccurrenceNode(VisSGOccurrenceNode* parent)
    : _Parent(parent),
      _StateFlags(0),
      _FeatureMask(0),
      _Features(_InlineFeatures),
      _InlineFeatures{nullptr, nullptr} {}

VisSGOccurrenceNode::~VisSGOccurrenceNode() {
  if (_Features != _InlineFeatures) delete[] _Features;
}

int VisSGOccurrenceNode::AddFeature(VisSGOccurrenceFeature* feature) {
  if (!feature || feature->GetFeatureId() >= 32) return 0;
  const unsigned int flag = feature->GetFeatureFlag();
  if (_FeatureMask & flag) return 0;
  const int count = __builtin_popcount(_FeatureMask);
  // With ids 1 and 4 held (mask 0x12), id 3 has flag 8: 0x12 & 7 leaves one bit, so it takes index
  // 1.
  const int index = __builtin_popcount(_FeatureMask & (flag - 1));
  // A heap array counts as full even after a removal, so adding to one reallocates.
  const int capacity = _Features == _InlineFeatures ? kInlineFeatures : count;
  VisSGOccurrenceFeature** target = _Features;
  if (count + 1 > capacity) {
    // Allocated before any member changes: a throw leaves the node as it was.
    target = new VisSGOccurrenceFeature*[count + 1];
    std::copy(_Features, _Features + index, target);
  }
  std::copy_backward(_Features + index, _Features + count, target + count + 1);
  target[index] = feature;
  if (target != _Features) {
    if (_Features != _InlineFeatures) delete[] _Features;
    _Features = target;
  }
  _FeatureMask |= flag;
  return 1;
}

VisSGOccurrenceFeature* VisSGOccurrenceNode::GetFeature(unsigned int featureFlag) const {
  if (!(_FeatureMask & featureFlag) || (featureFlag & (featureFlag - 1))) return nullptr;
  // Without lower flags the index is 0, and no popcount is needed.
  const unsigned int lower = _FeatureMask & (featureFlag - 1);
  return _Features[lower ? __builtin_popcount(lower) : 0];
}

VisSGOccurrenceFeature* VisSGOccurrenceNode::RemoveFeature(unsigned int featureFlag) {
  VisSGOccurrenceFeature* feature = GetFeature(featureFlag);
  if (!feature) return nullptr;
  const int count = __builtin_popcount(_FeatureMask);
  const int index = __builtin_popcount(_FeatureMask & (featureFlag - 1));
  std::copy(_Features + index + 1, _Features + count, _Features + index);
  _FeatureMask &= ~featureFlag;
  // The heap array stays until the last feature goes, even when fewer would fit inline.
  if (_FeatureMask == 0 && _Features != _InlineFeatures) {
    delete[] _Features;
    _Features = _InlineFeatures;
  }
  return feature;
}
