#include "VisSGOccurrenceTree.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "KELRep.h"
#include "VisSGOccurrenceNode.h"

VisSGOccurrenceTree::VisSGOccurrenceTree(VisSGObserver& observer, KELRep& root)
    : _Observer(observer) {
  Unfold(root);
  BuildIndex();
  // Before any rep is held or hooked: a failed allocation then leaves none.
  Materialise(_Occurrences.front(), nullptr, _Shown.front());
  for (ShownRep& shown : _Shown) {
    KELRep* rep = shown._Rep;
    rep->AddRef();
    VisSGOccurrenceHook::Attach(*rep, shown._Entry, shown._Payloads);
  }
}

VisSGOccurrenceTree::~VisSGOccurrenceTree() {
  for (ShownRep& shown : _Shown) {
    KELRep* rep = shown._Rep;
    VisSGOccurrenceHook::Detach(*rep, shown._Entry, shown._Payloads);
    rep->Release();
  }
}

// Depth first without recursion, so that deep rep trees cost no stack.
void VisSGOccurrenceTree::Unfold(KELRep& root) {
  std::unordered_map<const KELRep*, std::size_t> shownAt;
  std::vector<std::size_t> shownOf;  // by occurrence
  std::vector<std::pair<KELRep*, Occurrence*>> pending{{&root, nullptr}};
  while (!pending.empty()) {
    auto [rep, parent] = pending.back();
    pending.pop_back();
    const int index = static_cast<int>(_Occurrences.size());
    Occurrence& occurrence = _Occurrences.emplace_back();
    occurrence._Rep = rep;
    occurrence._Parent = parent;
    occurrence._Node = nullptr;
    occurrence._Index = index;
    occurrence._End = index + 1;
    occurrence._Payload = {nullptr, nullptr};

    const auto [at, firstOccurrence] = shownAt.emplace(rep, _Shown.size());
    if (firstOccurrence) {
      ShownRep& shown = _Shown.emplace_back();
      shown._Rep = rep;
      shown._Entry = {nullptr, &_Observer};
      shown._Payloads = {nullptr, &_Observer, {nullptr}};
      shown._LastPayload = nullptr;
    }
    shownOf.push_back(at->second);

    // Children go on the stack last first, so that they come out in order.
    // Like every walk of children, the first null child ends them.
    const KELRepChildren* children = rep->GetChildren();
    const int first = static_cast<int>(pending.size());
    for (int i = 0; children && i < children->_Count && children->_Reps[i]; ++i)
      pending.emplace_back(children->_Reps[i], &occurrence);
    std::reverse(pending.begin() + first, pending.end());
  }
  // Each rep's slice of _ByRep, then the occurrences into their slices.
  std::vector<std::size_t> next(_Shown.size() + 1, 0);
  for (std::size_t shown : shownOf) ++next[shown + 1];
  for (std::size_t shown = 1; shown < next.size(); ++shown) next[shown] += next[shown - 1];
  _ByRep.resize(_Occurrences.size());
  for (std::size_t shown = 0; shown < _Shown.size(); ++shown)
    _Shown[shown]._Occurrences = {_ByRep.data() + next[shown], _ByRep.data() + next[shown + 1]};
  for (std::size_t index = 0; index < shownOf.size(); ++index)
    _ByRep[next[shownOf[index]]++] = &_Occurrences[index];
  // A subtree ends where the last of its descendants does.
  for (auto it = _Occurrences.rbegin(); it != _Occurrences.rend(); ++it)
    if (it->_Parent) it->_Parent->_End = std::max(it->_Parent->_End, it->_End);
}

VisSGOccurrenceTree::Occurrence* VisSGOccurrenceTree::MaterialisedAncestor(
    const Occurrence& occurrence) {
  Occurrence* ancestor = occurrence._Parent;
  while (ancestor && !ancestor->_Node) ancestor = ancestor->_Parent;
  return ancestor;
}

namespace {
// Fibonacci hashing of a rep's address: the top bits of the product spread
// the allocator's regular addresses over the table.
std::size_t slotOf(const KELRep* rep, unsigned shift) {
  return static_cast<std::size_t>(
      (reinterpret_cast<std::uintptr_t>(rep) * std::uint64_t{0x9E3779B97F4A7C15}) >> shift);
}
}  // namespace

// At most half full, so that probes stay short.
void VisSGOccurrenceTree::BuildIndex() {
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < 2 * _Shown.size()) ++bits;
  _IndexShift = 64 - bits;
  _Index.assign(std::size_t{1} << bits, {nullptr, nullptr});
  const std::size_t mask = _Index.size() - 1;
  for (ShownRep& shown : _Shown) {
    const KELRep* rep = shown._Rep;
    std::size_t slot = slotOf(rep, _IndexShift);
    while (_Index[slot].first) slot = (slot + 1) & mask;
    _Index[slot] = {rep, &shown};
  }
}

// The ShownRep whose payload record `record` is, or null when it is not one
// of ours. Inline: Find asks at every step of a walk.
inline VisSGOccurrenceTree::ShownRep* VisSGOccurrenceTree::OwnerOf(
    const VisSGObserverPayloads& record) const {
  static_assert(std::is_standard_layout_v<ShownRep>, "a record must lead to its ShownRep");
  // A record that lies in _Shown is the first member of one of its elements.
  const auto first = reinterpret_cast<std::uintptr_t>(_Shown.data());
  const auto end = reinterpret_cast<std::uintptr_t>(_Shown.data() + _Shown.size());
  const auto at = reinterpret_cast<std::uintptr_t>(&record);
  if (at < first || at >= end) return nullptr;
  return reinterpret_cast<ShownRep*>(const_cast<VisSGObserverPayloads*>(&record));
}

VisSGOccurrenceTree::ShownRep* VisSGOccurrenceTree::Find(const KELRep& rep) const {
  if (const VisSGOccurrenceHook* hook = rep._Hook)
    for (const VisSGObserverPayloads* record = hook->_FirstPayloads; record; record = record->_Next)
      if (record->_Observer == &_Observer)
        if (ShownRep* shown = OwnerOf(*record); shown && shown->_Rep == &rep) return shown;
  const std::size_t mask = _Index.size() - 1;
  for (std::size_t slot = slotOf(&rep, _IndexShift); _Index[slot].first; slot = (slot + 1) & mask)
    if (_Index[slot].first == &rep) return _Index[slot].second;
  return nullptr;
}

void VisSGOccurrenceTree::FatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) const {
  const ShownRep* shown = Find(rep);
  if (!shown) return;
  for (const Occurrence* occurrence : shown->_Occurrences) {
    VisSGOccurrenceNode* father = nullptr;
    if (occurrence->_Node)
      father = occurrence->_Node->_Parent;
    else if (const Occurrence* ancestor = MaterialisedAncestor(*occurrence))
      father = ancestor->_Node;
    if (!father) continue;  // the root occurrence
    if (std::find(fathers.begin(), fathers.end(), father) == fathers.end())
      fathers.push_back(father);
  }
}

VisSGOccurrenceNode* VisSGOccurrenceTree::NodeWithFather(KELRep& rep,
                                                         const VisSGOccurrenceNode* father) const {
  const ShownRep* shown = Find(rep);
  // No payload yet: none of the rep's occurrences has a node.
  if (!shown || !shown->_Payloads._Payloads._First) return nullptr;
  for (const Occurrence* occurrence : shown->_Occurrences)
    if (occurrence->_Node && occurrence->_Node->_Parent == father) return occurrence->_Node;
  return nullptr;
}

VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(const VisSGOccurrenceNode& father,
                                                      KELRep& rep) {
  ShownRep* shown = Find(rep);
  if (!shown) return nullptr;
  for (Occurrence* occurrence : shown->_Occurrences) {
    if (occurrence->_Node) continue;
    Occurrence* ancestor = MaterialisedAncestor(*occurrence);
    if (ancestor && ancestor->_Node == &father) return Materialise(*occurrence, ancestor, *shown);
  }
  return nullptr;
}

VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(Occurrence& occurrence, Occurrence* ancestor,
                                                      ShownRep& shown) {
  // Both allocations come before any change, so a failure changes nothing.
  if (_Materialised.size() == _Materialised.capacity())
    _Materialised.reserve(2 * _Materialised.size() + 1);
  VisSGOccurrenceNode* node = &_Nodes.emplace_back(ancestor ? ancestor->_Node : nullptr);
  occurrence._Node = node;
  auto at = _Materialised.end();
  if (!_Materialised.empty() && _Materialised.back()->_Index > occurrence._Index) {
    // Out of walk order: the ancestor's node children inside this
    // occurrence's subtree, if any, now hang under the new node.
    at = std::lower_bound(
        _Materialised.begin(), _Materialised.end(), occurrence._Index,
        [](const Occurrence* materialised, int index) { return materialised->_Index < index; });
    for (auto it = at; it != _Materialised.end() && (*it)->_Index < occurrence._End; ++it)
      if ((*it)->_Node->_Parent == node->_Parent) (*it)->_Node->_Parent = node;
  }
  _Materialised.insert(at, &occurrence);
  occurrence._Payload = {nullptr, node};
  if (shown._LastPayload)
    shown._LastPayload->_Next = &occurrence._Payload;
  else
    shown._Payloads._Payloads._First = &occurrence._Payload;
  shown._LastPayload = &occurrence._Payload;
  return node;
}

std::vector<VisSGOccurrenceNode*> VisSGOccurrenceTree::Nodes() const {
  std::vector<VisSGOccurrenceNode*> nodes;
  nodes.reserve(_Materialised.size());
  for (const Occurrence* occurrence : _Materialised) nodes.push_back(occurrence->_Node);
  return nodes;
}
