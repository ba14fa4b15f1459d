#pragma once

#include "ChoiceSource.h"
#include "RoadPlan.h"

// Scenes of up to a few hundred reps in a rep tree up to 12 levels deep, with
// shared reps (several parents), null children, the three rep classes and
// plain reps, one to three observers, and stickers of every shape. An
// observer unfolds at most kMaxOccurrences occurrences.
constexpr int kMaxOccurrences = 2000;

ScenePlan GenerateScene(ChoiceSource& choices);
StickerPlan GenerateStickers(ChoiceSource& choices, int stickerCount);
OperationPlan GenerateOperation(ChoiceSource& choices, const ScenePlan& scene);
