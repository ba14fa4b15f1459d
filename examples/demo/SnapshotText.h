#pragma once

#include <string>
#include <vector>

#include "TreeSnapshot.h"

// How the report and the Graphviz output write a node's parts.

// "a, b", or "(empty)".
std::string Join(const std::vector<std::string>& names);
// A feature's list, or "-" where the feature records none.
std::string ListText(bool recorded, const std::vector<std::string>& names);
// "  [updates stop here, reported]" for a node so flagged; else empty.
std::string FlagsText(const NodeSnapshot& node);

// Columns on a terminal: UTF-8 sequences count once, East Asian wide
// characters twice, combining marks not at all, other bytes once each.
size_t DisplayWidth(const std::string& text);
