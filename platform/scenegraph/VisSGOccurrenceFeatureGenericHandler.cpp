/*
 * Gives feature handlers their shared state and two notifications that do nothing unless a handler
 * overrides them.
 */
#include "VisSGOccurrenceFeatureGenericHandler.h"

// The casts keep the low 16 bits of the id and the low 8 bits of the mode, so a mode of 256 would
// be stored as 0.
VisSGOccurrenceFeatureGenericHandler::VisSGOccurrenceFeatureGenericHandler(unsigned int featureId,
                                                                           unsigned int mode)
    : _FeatureId(static_cast<std::uint16_t>(featureId)),
      _Mode(static_cast<std::uint8_t>(mode)),
      _Spare(0) {}

VisSGOccurrenceFeatureGenericHandler::~VisSGOccurrenceFeatureGenericHandler() = default;

void VisSGOccurrenceFeatureGenericHandler::NotifyChildCreation(const VisSGOperationContext&,
                                                               VisSGOccurrenceNode&) {}

void VisSGOccurrenceFeatureGenericHandler::NotifyNodeDestruction(const VisSGOperationContext&,
                                                                 VisSGOccurrenceNode&,
                                                                 VisSGOccurrenceNode&) {}
