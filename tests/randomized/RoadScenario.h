#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "ChoiceSource.h"
#include "RoadPlan.h"
#include "SceneGenerator.h"
#include "StickerModel.h"

struct ScenarioOutcome {
  int operations = 0;  // applied, the failing one included
  std::vector<std::string> faults;
  StickerModel::Counts counts;  // what the walks did
  int rootWalksChecked = 0;     // observers checked occurrence by occurrence
};

// Draws a scene within `limits` and up to `maxOperations` operations from
// the choices (fewer when the source runs dry) and drives the whole road
// through them, stopping at the first operation that leaves a fault. With
// `trace`, every operation is described there before it runs.
ScenarioOutcome RunScenario(ChoiceSource& choices, const SceneLimits& limits, int maxOperations,
                            std::ostream* trace);

std::string Describe(const OperationPlan& operation);
