#pragma once

#include "ChoiceSource.h"
#include "RoadPlan.h"

// How large a scene may grow.
struct SceneLimits {
  unsigned int reps;    // at most
  unsigned int levels;  // of the rep tree, at most
  int occurrences;      // that one observer unfolds, at most
};
// Scenes of up to a few hundred reps, 12 levels and 2,000 occurrences.
constexpr SceneLimits kLargeScenes = {300, 12, 2000};
// Scenes of a few dozen reps: the shapes are the same, and each input of the
// fuzzer runs in a fraction of the time.
constexpr SceneLimits kSmallScenes = {24, 6, 120};

// Scenes within `limits`, with shared reps (several parents), children
// listed twice (nested too), a rep below two sticker-less siblings, null
// children, the three rep classes and plain reps, one to three observers,
// and stickers of every shape. Insertions add another instance of a child
// now and then.
ScenePlan GenerateScene(ChoiceSource& choices, const SceneLimits& limits);
StickerPlan GenerateStickers(ChoiceSource& choices, int stickerCount);
OperationPlan GenerateOperation(ChoiceSource& choices, const ScenePlan& scene);
