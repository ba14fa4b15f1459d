/*
 * Turns a walk over the view's live rep tree into records of names and indices that hold no
 * pointers, matching node addresses against `nodes`, which must therefore still describe the same
 * tree.
 */
#include "OccurrenceSnapshot.h"

#include <unordered_map>

#include "OccurrenceWalk.h"

std::vector<OccurrenceSnapshot> TakeOccurrences(DemoScene::View& view, const DemoScene& scene,
                                                const ViewSnapshot& nodes) {
  std::vector<OccurrenceSnapshot> occurrences;
  // Without a first node and its rep, the walk has no root to start from.
  if (nodes.nodes.empty() || !nodes.nodes.front().repObject) return occurrences;
  std::unordered_map<const VisSGOccurrenceNode*, long> index;
  for (size_t i = 0; i < nodes.nodes.size(); ++i) index[nodes.nodes[i].node] = static_cast<long>(i);
  const std::vector<Occurrence> walk =
      WalkOccurrences(*view.observer, *nodes.nodes.front().repObject);
  occurrences.reserve(walk.size());
  for (const Occurrence& occurrence : walk) {
    const auto node = index.find(occurrence.node);
    occurrences.push_back({scene.NameOf(occurrence.rep), occurrence.father,
                           node == index.end() ? -1L : node->second});
  }
  return occurrences;
}
