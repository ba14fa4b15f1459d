#pragma once

#include <vector>

#include "DemoRound.h"
#include "DemoScene.h"

// The embedded scene: a car (an assembly, KEL3DBagRep) of a body and a
// wheel (KELSurfacicRep, with faces), the wheel used on two axles so that it
// has two occurrences, and a dashboard (KEL3DCustomRep). Two views show it;
// in the detail view the rear axle's node is flagged to stop updates there
// and to report them.
void BuildCarScene(DemoScene& scene);
extern const char kCarSceneText[];

// Stickers given and the car notifying; then changes on four reps, each of
// which notifies.
std::vector<DemoRound> CarRounds(DemoScene& scene);
