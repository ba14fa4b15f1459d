#pragma once

#include <functional>
#include <ostream>

#include "TreeSnapshot.h"

// A view's occurrence tree, one node a line: its rep and class, then the
// object stickers, face stickers and stack of its sticker feature, and the
// update notifications it was sent. Nodes deeper than `maxDepth` are left
// out, and counted in a closing line. Columns are aligned by display width.
void PrintTree(std::ostream& out, const ViewSnapshot& view, int maxDepth);
// The same with each subtree that holds no sticker feature folded into its
// top node, which says how many nodes it stands for.
void PrintFoldedTree(std::ostream& out, const ViewSnapshot& view);
// Names and stickers come from files: their control characters are shown
// escaped (Printable), so that none reaches a terminal.

// What differs, node by node, between two snapshots of one view, in at most
// `maxLines` lines and a count of the rest; in time linear in the nodes.
// `progress`, where given, hears from time to time how far it is, from 0 to 1.
void PrintChanges(std::ostream& out, const ViewSnapshot& before, const ViewSnapshot& after,
                  int maxLines, const std::function<void(double)>& progress = nullptr);
