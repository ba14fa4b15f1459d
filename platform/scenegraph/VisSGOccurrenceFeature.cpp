/*
 * Keeps the id unchecked; VisSGOccurrenceNode::AddFeature turns away ids of 32 and above.
 */
#include "VisSGOccurrenceFeature.h"

VisSGOccurrenceFeature::VisSGOccurrenceFeature(unsigned int featureId) : _FeatureId(featureId) {}
