#pragma once

#include <vector>

#include "TreeSnapshot.h"

// How a view folds its subtrees that hold no sticker feature: each is shown
// as its top node alone, which stands for the nodes below it.
struct SubtreeFolding {
  std::vector<bool> shown;   // by position in the snapshot
  std::vector<long> folded;  // by position: the nodes a shown node stands for below it
  long hidden = 0;           // all nodes not shown
};

// With `fold` false, every node is shown and none stands for others.
SubtreeFolding FoldSubtrees(const ViewSnapshot& view, bool fold);
