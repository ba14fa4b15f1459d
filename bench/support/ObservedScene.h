#pragma once

#include "BenchScene.h"
#include "KELRbaStickerFeature.h"
#include "KELRbaStickerHandler.h"
#include "VisSGObserver.h"
#include "VisSGOperationContext.h"

// An observer of the scene with the sticker handler registered, as a host
// sets one up.
struct ObservedScene {
  explicit ObservedScene(const BenchScene& scene) : ObservedScene(scene.Root()) {}
  explicit ObservedScene(KELRep& root) : _Observer(root) {
    _Observer.RegisterHandler(KELRbaStickerFeature::FeatureId, &_Handler);
    _Context._Observer = &_Observer;
  }
  void Update(const BenchScene& scene) { _Handler.UpdateFeature(_Context, scene.Root()); }

  // An observer of the shared scene of that size with its first walk done,
  // made once for the whole benchmark process and kept: a tree rebuilt in
  // each benchmark run lands in reused, scattered heap memory.
  static ObservedScene& Shared(long occurrences);

  KELRbaStickerHandler _Handler;  // outlives the observer, which erases through it
  VisSGObserver _Observer;
  VisSGOccurrenceUpdateContext _Context;
};
