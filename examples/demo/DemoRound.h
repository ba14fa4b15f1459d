#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "TreeSnapshot.h"

// One round of the demo: sticker changes, then the reps that changed tell
// their observers, each through KELIRbaObserverNotifier.
struct DemoRound {
  std::string title;
  std::function<void(DemoScene&)> apply;
  std::vector<KELRep*> notify;
};

// What a round left, view by view.
struct RoundFigures {
  double walkSeconds = 0;    // the NotifyObservers calls, all views
  long occurrenceSteps = 0;  // occurrences the walks visit in one view
  std::vector<ViewSnapshot> views;
  std::vector<std::string> stops;  // where a view's update stopped, and why
};

// How the report shows trees: whole trees of up to kShownNodes nodes, or
// the first `depth` levels when depth >= 0.
struct TreeShowing {
  static constexpr int kShownNodes = 100;
  static constexpr int kChangeLines = 100;
  int depth = -1;
};

// Runs the rounds on the scene, writing what happens to `report`; false
// when a rep does not answer KELIRbaObserverNotifier. `figures` gets one
// entry per round, after the snapshot of the trees before the first round.
bool RunRounds(DemoScene& scene, const std::vector<DemoRound>& rounds, const TreeShowing& showing,
               std::ostream& report, std::vector<RoundFigures>& figures);
