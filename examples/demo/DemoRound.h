#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "OccurrenceSnapshot.h"
#include "RepOccurrences.h"
#include "TreeSnapshot.h"

// One round of the demo: edits of the rep tree, where it has any, then
// sticker changes, then the reps that changed tell their observers, each
// through KELIRbaObserverNotifier.
struct DemoRound {
  std::string title;
  std::function<void(DemoScene&)> apply;
  std::vector<KELRep*> notify;
  // Makes the edits, adding the occurrences they add and remove; false,
  // with the reason, when one is not made. Empty in a round without edits.
  std::function<bool(OccurrenceChange&, std::string&)> edit;
};

// A view's counts after a round.
struct ViewCounts {
  std::string view;
  long nodes = 0;
  long features = 0;
  long notifications = 0;
};

// A node flagged not to descend that a round's walks reached or would have
// passed: why a view shows less than the round changed.
struct UpdateStop {
  enum class Kind {
    Reported,    // the update stopped there and the node reported it
    Stopped,     // the update of `update` stopped there
    NotReached,  // the update of `update`, below the node, did not reach it
  };
  std::string view;
  std::string path;
  unsigned int flags;
  Kind kind;
  std::string update;  // the rep whose update it was; empty for Reported
};
std::string StopText(const UpdateStop& stop);

// What a round's edits did.
struct EditFigures {
  bool made = false;
  OccurrenceChange occurrences;
  std::vector<ViewCounts> before, after;  // nodes and features of each view around them
};

// What a round left.
struct RoundFigures {
  double walkSeconds = 0;    // the NotifyObservers calls, all views
  long occurrenceSteps = 0;  // occurrences the walks visit in one view
  EditFigures edits;
  OccurrenceSummary scene;  // the rep tree the round's walks saw, after its edits
  std::vector<ViewCounts> views;
  std::vector<UpdateStop> stops;
  std::vector<ViewSnapshot> trees;  // the views' nodes, where TreeShowing::keepTrees
  // The first view's occurrences, tied to its nodes in `trees`, where
  // TreeShowing::keepOccurrences.
  std::vector<OccurrenceSnapshot> occurrences;
};

// What the rounds left: the scene before them, each round, the final trees.
struct RunFigures {
  std::optional<long> importerWarnings;  // an imported scene: the library's remarks
  OccurrenceSummary initial;
  std::vector<RoundFigures> rounds;
  std::vector<ViewSnapshot> finalViews;
};

// How the report shows trees: whole trees of up to kShownNodes nodes, or
// the first `depth` levels when depth >= 0. `keepTrees` keeps every round's
// snapshots in its figures; otherwise a round keeps only its counts.
// `keepOccurrences`, with `keepTrees`, keeps the first view's occurrences.
struct TreeShowing {
  static constexpr int kShownNodes = 100;
  static constexpr int kChangeLines = 100;
  int depth = -1;
  bool keepTrees = false;
  bool keepOccurrences = false;
};

// Runs the rounds on the scene, writing what happens to `report`; false
// when a rep does not answer KELIRbaObserverNotifier or an edit is not made.
bool RunRounds(DemoScene& scene, const std::vector<DemoRound>& rounds, const TreeShowing& showing,
               std::ostream& report, RunFigures& figures);
