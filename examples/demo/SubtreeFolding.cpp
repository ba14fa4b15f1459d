#include "SubtreeFolding.h"

#include <unordered_map>

SubtreeFolding FoldSubtrees(const ViewSnapshot& view, bool fold) {
  const size_t count = view.nodes.size();
  SubtreeFolding folding{std::vector<bool>(count, true), std::vector<long>(count, 0), 0};
  if (!fold) return folding;
  std::unordered_map<const VisSGOccurrenceNode*, size_t> position;
  for (size_t i = 0; i < count; ++i) position.emplace(view.nodes[i].node, i);
  std::vector<size_t> father(count, count);  // count: none
  for (size_t i = 0; i < count; ++i) {
    const auto found = position.find(view.nodes[i].parent);
    if (found != position.end()) father[i] = found->second;
  }
  // Children follow their father in a snapshot: one backward pass gives each
  // subtree's size and whether it holds a feature, one forward pass what shows.
  std::vector<long> size(count, 1);
  std::vector<bool> featured(count, false);
  for (size_t i = count; i-- > 0;) {
    featured[i] = featured[i] || view.nodes[i].hasFeature;
    if (father[i] == count) continue;
    size[father[i]] += size[i];
    if (featured[i]) featured[father[i]] = true;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t up = father[i];
    folding.shown[i] = up == count || (folding.shown[up] && featured[up]);
    if (!folding.shown[i]) {
      ++folding.hidden;
      continue;
    }
    if (!featured[i]) folding.folded[i] = size[i] - 1;
  }
  return folding;
}
