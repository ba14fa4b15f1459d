#pragma once

#include <ostream>

#include "TreeSnapshot.h"

// A view's occurrence tree, one node a line: its rep and class, then the
// object stickers, face stickers and stack of its sticker feature, and the
// update notifications it was sent.
void PrintTree(std::ostream& out, const ViewSnapshot& view);

// What differs, node by node, between two snapshots of one view.
void PrintChanges(std::ostream& out, const ViewSnapshot& before, const ViewSnapshot& after);

// Both views as one Graphviz graph, a cluster per view.
void WriteDot(std::ostream& out, const std::vector<ViewSnapshot>& views);
