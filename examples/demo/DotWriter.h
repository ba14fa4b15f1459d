#pragma once

#include <ostream>
#include <vector>

#include "TreeSnapshot.h"

// The views as one Graphviz graph, laid out left to right, a cluster per
// view, and a legend. With `collapse`, each subtree that holds no sticker
// feature is one box that counts its nodes.
void WriteDot(std::ostream& out, const std::vector<ViewSnapshot>& views, bool collapse);
