/*
 * Mirrors a rep tree in two maps, child lists and father lists, so that edits can be tried without
 * touching the reps. The constructor fills both in one walk. RemoveChild and AppendChild then
 * change both together, which keeps every listing of a child paired with one father entry.
 */
#include "RepGraphModel.h"

#include <algorithm>
#include <unordered_set>

#include "KELRep.h"

namespace {
// Handed out by reference for reps without a list, so it must outlive the lookup.
const std::vector<KELRep*> kNone;

const std::vector<KELRep*>& Listed(const std::unordered_map<KELRep*, std::vector<KELRep*>>& lists,
                                   KELRep& rep) {
  const auto found = lists.find(&rep);
  return found == lists.end() ? kNone : found->second;
}
}  // namespace

RepGraphModel::RepGraphModel(KELRep& root) {
  std::vector<KELRep*> pending = {&root};
  std::unordered_set<KELRep*> seen = {&root};
  while (!pending.empty()) {
    KELRep* rep = pending.back();
    pending.pop_back();
    const KELRepChildren* children = rep->GetChildren();
    for (int i = 0; children && i < children->_Count && children->_Reps[i]; ++i) {
      KELRep* child = children->_Reps[i];
      _Children[rep].push_back(child);
      _Fathers[child].push_back(rep);
      // Each listing of a shared rep is recorded above, but the rep is expanded once; a second
      // visit would enter its own children again.
      if (seen.insert(child).second) pending.push_back(child);
    }
  }
}

const std::vector<KELRep*>& RepGraphModel::Children(KELRep& rep) const {
  return Listed(_Children, rep);
}

const std::vector<KELRep*>& RepGraphModel::Fathers(KELRep& rep) const {
  return Listed(_Fathers, rep);
}

bool RepGraphModel::IsAtOrBelow(KELRep& rep, KELRep& ancestor) const {
  std::vector<KELRep*> pending = {&ancestor};
  std::unordered_set<KELRep*> seen;
  while (!pending.empty()) {
    KELRep* at = pending.back();
    pending.pop_back();
    if (at == &rep) return true;
    if (seen.insert(at).second)
      for (KELRep* child : Children(*at)) pending.push_back(child);
  }
  return false;
}

void RepGraphModel::RemoveChild(KELRep& bag, int index) {
  std::vector<KELRep*>& children = _Children[&bag];
  // `index` must lie within the bag's list; nothing here checks it.
  KELRep* child = children[static_cast<size_t>(index)];
  children.erase(children.begin() + index);
  std::vector<KELRep*>& fathers = _Fathers[child];
  // Drops a single entry, so a bag that listed the child twice is still its father once.
  fathers.erase(std::find(fathers.begin(), fathers.end(), &bag));
}

void RepGraphModel::AppendChild(KELRep& bag, KELRep& child) {
  _Children[&bag].push_back(&child);
  _Fathers[&child].push_back(&bag);
}
