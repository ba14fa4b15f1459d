#include "RepOccurrences.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "KELRep.h"

namespace {

// Children of a rep up to its first null child, where every walk stops.
template <typename Visit>
void ForEachChild(KELRep& rep, Visit&& visit) {
  // A null list counts as no children.
  const KELRepChildren* children = rep.GetChildren();
  for (int i = 0; children && i < children->_Count && children->_Reps[i]; ++i)
    visit(*children->_Reps[i]);
}

// Every rep below `root` after all of its fathers (reverse post-order). A
// rep is finished once all below it are, so it is marked when it is expanded,
// not when it is first pushed: a shared rep pushed early by one father must
// still come after a father reached later.
std::vector<KELRep*> FathersFirst(KELRep& root) {
  std::vector<KELRep*> postOrder;
  std::unordered_set<const KELRep*> expanded;
  std::vector<std::pair<KELRep*, bool>> pending = {{&root, false}};
  while (!pending.empty()) {
    auto [rep, done] = pending.back();
    pending.pop_back();
    if (done) {
      postOrder.push_back(rep);
      continue;
    }
    if (!expanded.insert(rep).second) continue;
    pending.push_back({rep, true});
    ForEachChild(*rep, [&](KELRep& child) {
      if (!expanded.count(&child)) pending.push_back({&child, false});
    });
  }
  return {postOrder.rbegin(), postOrder.rend()};
}

}  // namespace

std::unordered_map<const KELRep*, long> CountOccurrences(KELRep& root) {
  std::unordered_map<const KELRep*, long> counts = {{&root, 1}};
  for (KELRep* rep : FathersFirst(root)) {
    const long occurrences = counts[rep];
    // A child listed twice by this rep receives the amount twice.
    ForEachChild(*rep, [&](KELRep& child) { counts[&child] += occurrences; });
  }
  return counts;
}

std::unordered_map<const KELRep*, long> CountSubtreeOccurrences(KELRep& root) {
  std::unordered_map<const KELRep*, long> sizes;
  const std::vector<KELRep*> order = FathersFirst(root);
  for (auto rep = order.rbegin(); rep != order.rend(); ++rep) {
    // Starts with the rep itself, so a leaf has size 1.
    long size = 1;
    ForEachChild(**rep, [&](KELRep& child) { size += sizes[&child]; });
    sizes[*rep] = size;
  }
  return sizes;
}

OccurrenceSummary SummarizeOccurrences(KELRep& root) {
  OccurrenceSummary summary;
  for (const auto& [rep, count] : CountOccurrences(root)) {
    ++summary.reps;
    summary.sharedReps += count > 1;
    summary.occurrences += count;
  }
  return summary;
}

bool IsAtOrBelow(const KELRep& rep, KELRep& ancestor) {
  std::vector<KELRep*> pending = {&ancestor};
  std::unordered_set<const KELRep*> seen;
  while (!pending.empty()) {
    KELRep* at = pending.back();
    pending.pop_back();
    // Tested before any child is looked at, so a rep is at or below itself.
    if (at == &rep) return true;
    if (seen.insert(at).second)
      ForEachChild(*at, [&](KELRep& child) { pending.push_back(&child); });
  }
  return false;
}
