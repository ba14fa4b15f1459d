#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "DemoRound.h"
#include "DemoScene.h"

// The figures of a scene that do not change from round to round.
struct SceneFigures {
  std::string scene;
  long reps = 0;
  long sharedReps = 0;  // reps with more than one occurrence
  long occurrences = 0;
};
SceneFigures FiguresOf(const DemoScene& scene, std::string name);

// Peak resident memory of the process so far, in KiB.
long PeakResidentKiB();

// The summary: the scene's figures, then per round the walk time and per
// view the nodes, features and update notifications, then memory.
void PrintSummary(std::ostream& out, const SceneFigures& scene,
                  const std::vector<RoundFigures>& rounds);

// The same as one JSON object; every view of every round carries the keys
// reps, shared_reps, occurrences, nodes, features and notifications.
void WriteJson(std::ostream& out, const SceneFigures& scene,
               const std::vector<RoundFigures>& rounds);
