#pragma once

#include <ostream>
#include <string>

#include "DemoRound.h"

// Peak resident memory of the process so far, in KiB.
long PeakResidentKiB();

// Walk time per occurrence visited, over all views.
double NsPerOccurrence(const RoundFigures& round);

// The summary: the scene's figures, then per round the walk time and per
// view the nodes, features and update notifications, then memory.
void PrintSummary(std::ostream& out, const std::string& scene, const RunFigures& figures);
