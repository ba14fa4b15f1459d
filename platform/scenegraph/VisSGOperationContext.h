#pragma once

class VisSGObserver;

// What a scene-graph operation runs in: the observer whose tree it works on.
struct VisSGOperationContext {
  VisSGObserver* _Observer;
};

// The context of an update walk; it serves wherever an operation context is asked.
struct VisSGOccurrenceUpdateContext : VisSGOperationContext {};
