#include "VisSGOccurrenceTree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "KELRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"

VisSGOccurrenceTree::VisSGOccurrenceTree(VisSGObserver& observer, KELRep& root)
    : _Observer(observer) {
  Unfold(root);
  BuildIndex();
  // Before any rep is held or hooked: a failed allocation then leaves none.
  Materialise(0, _Shown.front());
  for (std::size_t at = 0; at < _Shown.size(); ++at) {
    ShownRep& shown = _Shown[at];
    KELRep* rep = shown._Rep;
    rep->AddRef();
    VisSGOccurrenceHook::Attach(*rep, shown._Room, _Entries[at], shown._Payloads);
  }
}

VisSGOccurrenceTree::~VisSGOccurrenceTree() {
  for (std::size_t at = 0; at < _Shown.size(); ++at) {
    ShownRep& shown = _Shown[at];
    KELRep* rep = shown._Rep;
    VisSGOccurrenceHook* standIn = rep->_Hook == &shown._Room ? StandInFor(shown) : nullptr;
    VisSGOccurrenceHook::Detach(*rep, shown._Room, _Entries[at], shown._Payloads, standIn);
    rep->Release();
  }
}

// The room of another tree's record of the rep among those the hook that
// this tree lends links, or null. Records that are no tree's are skipped.
VisSGOccurrenceHook* VisSGOccurrenceTree::StandInFor(const ShownRep& shown) const {
  for (const VisSGObserverPayloads* record = shown._Room._FirstPayloads; record;
       record = record->_Next) {
    if (!record->_Observer || record->_Observer == &_Observer) continue;
    const VisSGOccurrenceTree* tree = record->_Observer->_Tree.get();
    if (ShownRep* other = tree ? tree->OwnerOf(*record) : nullptr;
        other && other->_Rep == shown._Rep)
      return &other->_Room;
  }
  return nullptr;
}

// Depth first without recursion, so that deep rep trees cost no stack.
void VisSGOccurrenceTree::Unfold(KELRep& root) {
  std::unordered_map<const KELRep*, int> shownAt;
  std::vector<int> shownOf;  // by occurrence
  std::vector<std::pair<KELRep*, int>> pending{{&root, -1}};
  while (!pending.empty()) {
    auto [rep, parent] = pending.back();
    pending.pop_back();
    const int position = static_cast<int>(_Occurrences.size());
    _Occurrences.push_back({rep, nullptr, parent, position + 1});

    const auto [at, firstOccurrence] = shownAt.emplace(rep, static_cast<int>(_Shown.size()));
    if (firstOccurrence) {
      ShownRep& shown = _Shown.emplace_back();
      shown._Rep = rep;
      shown._Payloads = {nullptr, &_Observer, {nullptr}};
      shown._LastPayload = nullptr;
      shown._FirstNode = nullptr;
    }
    shownOf.push_back(at->second);

    // Children go on the stack last first, so that they come out in order.
    // Like every walk of children, the first null child ends them.
    const KELRepChildren* children = rep->GetChildren();
    const int first = static_cast<int>(pending.size());
    for (int i = 0; children && i < children->_Count && children->_Reps[i]; ++i)
      pending.emplace_back(children->_Reps[i], position);
    std::reverse(pending.begin() + first, pending.end());
  }
  // Nothing is added from here on: no unused capacity is kept.
  _Occurrences.shrink_to_fit();
  _Shown.shrink_to_fit();
  _Entries.assign(_Shown.size(), VisSGObserverEntry{nullptr, &_Observer});
  // Each rep's slice of _ByRep, then the occurrences into their slices.
  std::vector<int> next(_Shown.size() + 1, 0);
  for (int shown : shownOf) ++next[shown + 1];
  for (std::size_t shown = 1; shown < next.size(); ++shown) next[shown] += next[shown - 1];
  _ByRep.resize(_Occurrences.size());
  for (std::size_t shown = 0; shown < _Shown.size(); ++shown) {
    _Shown[shown]._FirstOccurrence = next[shown];
    _Shown[shown]._EndOccurrence = next[shown + 1];
  }
  for (std::size_t position = 0; position < shownOf.size(); ++position)
    _ByRep[next[shownOf[position]]++] = static_cast<int>(position);
  // A subtree ends where the last of its descendants does.
  for (auto it = _Occurrences.rbegin(); it != _Occurrences.rend(); ++it)
    if (it->_Parent >= 0)
      _Occurrences[it->_Parent]._End = std::max(_Occurrences[it->_Parent]._End, it->_End);
}

int VisSGOccurrenceTree::MaterialisedAncestor(int position) const {
  int ancestor = _Occurrences[position]._Parent;
  while (ancestor >= 0 && !_Occurrences[ancestor]._Node) ancestor = _Occurrences[ancestor]._Parent;
  return ancestor;
}

VisSGOccurrenceNode* VisSGOccurrenceTree::FatherNodeOf(int position) const {
  if (const VisSGOccurrenceNode* node = _Occurrences[position]._Node) return node->_Parent;
  const int ancestor = MaterialisedAncestor(position);
  return ancestor < 0 ? nullptr : _Occurrences[ancestor]._Node;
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
  _ShownIndexShift = 64 - bits;
  _ShownIndex.assign(std::size_t{1} << bits, 0);
  const std::size_t mask = _ShownIndex.size() - 1;
  for (std::size_t shown = 0; shown < _Shown.size(); ++shown) {
    std::size_t slot = slotOf(_Shown[shown]._Rep, _ShownIndexShift);
    while (_ShownIndex[slot]) slot = (slot + 1) & mask;
    _ShownIndex[slot] = static_cast<std::uint32_t>(shown + 1);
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
  const std::size_t mask = _ShownIndex.size() - 1;
  for (std::size_t slot = slotOf(&rep, _ShownIndexShift); _ShownIndex[slot];
       slot = (slot + 1) & mask) {
    ShownRep& shown = const_cast<ShownRep&>(_Shown[_ShownIndex[slot] - 1]);
    if (shown._Rep == &rep) return &shown;
  }
  return nullptr;
}

void VisSGOccurrenceTree::FatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) const {
  const ShownRep* shown = Find(rep);
  if (!shown) return;
  for (int at = shown->_FirstOccurrence; at < shown->_EndOccurrence; ++at) {
    VisSGOccurrenceNode* father = FatherNodeOf(_ByRep[at]);
    if (!father) continue;  // the root occurrence
    if (std::find(fathers.begin(), fathers.end(), father) == fathers.end())
      fathers.push_back(father);
  }
}

VisSGOccurrenceNode* VisSGOccurrenceTree::NodeWithFather(KELRep& rep,
                                                         const VisSGOccurrenceNode* father) const {
  const ShownRep* shown = Find(rep);
  if (!shown || !shown->_FirstNode) return nullptr;
  // The first node is the first under its father too.
  if (shown->_FirstNode->_Node._Parent == father) return &shown->_FirstNode->_Node;
  if (shown->_Payloads._Payloads._First == shown->_LastPayload) return nullptr;  // its only node
  const int position = _NodeIndex.Find(&rep, father);
  return position == VisSGPointerPairIndex::kAbsent ? nullptr : _Occurrences[position]._Node;
}

VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(const VisSGOccurrenceNode& father,
                                                      KELRep& rep) {
  ShownRep* shown = Find(rep);
  if (!shown) return nullptr;
  for (int at = shown->_FirstOccurrence; at < shown->_EndOccurrence; ++at) {
    const int position = _ByRep[at];
    if (!_Occurrences[position]._Node && FatherNodeOf(position) == &father)
      return Materialise(position, *shown);
  }
  return nullptr;
}

void VisSGOccurrenceTree::IndexNode(int position, const ShownRep& shown) {
  const Occurrence& occurrence = _Occurrences[position];
  if (occurrence._Node == &shown._FirstNode->_Node) return;
  const VisSGOccurrenceNode* father = occurrence._Node->_Parent;
  const int held = _NodeIndex.Find(occurrence._Rep, father);
  if (held == VisSGPointerPairIndex::kAbsent || held > position)
    _NodeIndex.Insert(occurrence._Rep, father, position);
}

// The node at `position` no longer hangs under `oldFather`: the rep's next
// node there, if any, takes its place in the index.
void VisSGOccurrenceTree::UnindexNode(int position, const VisSGOccurrenceNode* oldFather,
                                      const ShownRep& shown) {
  KELRep* rep = _Occurrences[position]._Rep;
  if (_NodeIndex.Find(rep, oldFather) != position) return;
  _NodeIndex.Erase(rep, oldFather);
  for (int at = shown._FirstOccurrence; at < shown._EndOccurrence; ++at) {
    const VisSGOccurrenceNode* node = _Occurrences[_ByRep[at]]._Node;
    if (node && node != &shown._FirstNode->_Node && node->_Parent == oldFather) {
      _NodeIndex.Insert(rep, oldFather, _ByRep[at]);
      return;
    }
  }
}

VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(int position, ShownRep& shown) {
  Occurrence& occurrence = _Occurrences[position];
  const int ancestor = MaterialisedAncestor(position);
  VisSGOccurrenceNode* father = ancestor < 0 ? nullptr : _Occurrences[ancestor]._Node;
  // Out of walk order, the father's nodes inside this occurrence's subtree
  // are re-linked under the new node.
  std::size_t at = _Materialised.size(), relinkedEnd = at;
  if (!_Materialised.empty() && _Materialised.back() > position) {
    const auto begin = _Materialised.begin();
    at = std::lower_bound(begin, _Materialised.end(), position) - begin;
    relinkedEnd = std::lower_bound(begin + static_cast<std::ptrdiff_t>(at), _Materialised.end(),
                                   occurrence._End) -
                  begin;
  }
  // Everything that may fail comes first: a node whose insertion fails
  // leaves no trace. Each re-linked node may add one entry to the index.
  if (_Materialised.size() == _Materialised.capacity())
    _Materialised.reserve(2 * _Materialised.size() + 1);
  _NodeIndex.Reserve(_NodeIndex.Size() + 1 + (relinkedEnd - at));
  MaterialisedNode& made = _Nodes.emplace_back(father, position);
  VisSGOccurrenceNode* node = &made._Node;

  occurrence._Node = node;
  for (std::size_t it = at; it != relinkedEnd; ++it) {
    const int below = _Materialised[it];
    if (_Occurrences[below]._Node->_Parent != father) continue;
    _Occurrences[below]._Node->_Parent = node;
    const ShownRep& belowShown = *Find(*_Occurrences[below]._Rep);
    UnindexNode(below, father, belowShown);
    IndexNode(below, belowShown);
  }
  _Materialised.insert(_Materialised.begin() + static_cast<std::ptrdiff_t>(at), position);
  // The rep's first node stays out of the index; a node that comes before
  // it takes its place there, and the former first node goes in.
  if (!shown._FirstNode) {
    shown._FirstNode = &made;
  } else if (shown._FirstNode->_Position > position) {
    const int former = shown._FirstNode->_Position;
    shown._FirstNode = &made;
    IndexNode(former, shown);
  } else {
    IndexNode(position, shown);
  }
  VisSGPayloadEntry& payload = made._Payload;
  if (shown._LastPayload)
    shown._LastPayload->_Next = &payload;
  else
    shown._Payloads._Payloads._First = &payload;
  shown._LastPayload = &payload;
  return node;
}

std::vector<VisSGOccurrenceNode*> VisSGOccurrenceTree::Nodes() const {
  std::vector<VisSGOccurrenceNode*> nodes;
  nodes.reserve(_Materialised.size());
  for (int position : _Materialised) nodes.push_back(_Occurrences[position]._Node);
  return nodes;
}
