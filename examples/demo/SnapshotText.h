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

// The text with each control character escaped, as C writes it: "\n",
// "\t", "\r", else "\x1b" and the like; everything else as it is.
std::string Printable(const std::string& text);

// Columns on a terminal: each grapheme cluster (a character with its
// combining marks, a ZWJ sequence, a character with its variation selector)
// as wide as its widest character, two with the emoji presentation
// selector; a byte that starts no valid UTF-8 sequence counts one.
size_t DisplayWidth(const std::string& text);
