#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KELRep;
class VisSGObserver;
class VisSGOccurrenceNode;

// The occurrences a node stands for: how many, and the first of their paths
// in depth-first order, each as a sticker file writes it.
struct NodeOccurrences {
  long count = 0;
  std::vector<std::string> paths;  // at most the number asked for
};

// What each node of the observer stands for, found by a descent over the
// rep tree from `root`, the observer's root rep: a child occurrence belongs
// to the child rep's node under the nearest node above it, where it has
// one. Reps are named by `nameOf`; `isName` says whether a text is the name
// of a rep (StickerPathText).
std::unordered_map<const VisSGOccurrenceNode*, NodeOccurrences> FindNodeOccurrences(
    VisSGObserver& observer, KELRep& root, size_t pathsPerNode,
    const std::function<std::string_view(const KELRep&)>& nameOf,
    const std::function<bool(std::string_view)>& isName);
