#pragma once

#include <string>
#include <vector>

#include "DemoScene.h"
#include "TreeSnapshot.h"

// One occurrence of a view's rep tree as it stood at one moment: one path
// from the root rep, whether or not it has a node of its own.
struct OccurrenceSnapshot {
  std::string name;  // its rep's
  long father;       // the index of the father occurrence; -1 at the root
  // The index in the view's snapshot of the node that stands for it (its
  // class's); -1 where it has none.
  long node;
};

// Every occurrence of the view, depth first, children in their order, each
// tied to its node in `nodes`, the snapshot of the same view taken at the
// same moment.
std::vector<OccurrenceSnapshot> TakeOccurrences(DemoScene::View& view, const DemoScene& scene,
                                                const ViewSnapshot& nodes);
