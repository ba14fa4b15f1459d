#include "VisSGOccurrenceTree.h"

#include <algorithm>
#include <utility>

#include "KELRep.h"
#include "VisSGOccurrenceNode.h"

VisSGOccurrenceTree::VisSGOccurrenceTree(VisSGObserver& observer, KELRep& root)
    : _Observer(observer) {
  Unfold(root);
  for (auto& [rep, shown] : _Shown) {
    rep->AddRef();
    VisSGOccurrenceHook::Attach(*rep, shown._Entry, shown._Payloads);
  }
  Occurrence& rootOccurrence = _Occurrences.front();
  Materialise(rootOccurrence, nullptr, _Shown.at(&root));
}

VisSGOccurrenceTree::~VisSGOccurrenceTree() {
  for (Occurrence& occurrence : _Occurrences) delete occurrence._Node;
  for (auto& [rep, shown] : _Shown) {
    VisSGOccurrenceHook::Detach(*rep, shown._Entry, shown._Payloads);
    rep->Release();
  }
}

// Depth first without recursion, so that deep rep trees cost no stack.
void VisSGOccurrenceTree::Unfold(KELRep& root) {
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

    ShownRep& shown = _Shown[rep];
    if (shown._Occurrences.empty()) {
      shown._Entry = {nullptr, &_Observer};
      shown._Payloads = {nullptr, &_Observer, {nullptr}};
      shown._LastPayload = nullptr;
    }
    shown._Occurrences.push_back(&occurrence);

    // Children go on the stack last first, so that they come out in order.
    // Like every walk of children, the first null child ends them.
    const KELRepChildren* children = rep->GetChildren();
    const int first = static_cast<int>(pending.size());
    for (int i = 0; children && i < children->_Count && children->_Reps[i]; ++i)
      pending.emplace_back(children->_Reps[i], &occurrence);
    std::reverse(pending.begin() + first, pending.end());
  }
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

const VisSGOccurrenceTree::ShownRep* VisSGOccurrenceTree::Find(KELRep& rep) const {
  const auto found = _Shown.find(&rep);
  return found == _Shown.end() ? nullptr : &found->second;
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
  if (!shown) return nullptr;
  for (const Occurrence* occurrence : shown->_Occurrences)
    if (occurrence->_Node && occurrence->_Node->_Parent == father) return occurrence->_Node;
  return nullptr;
}

VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(const VisSGOccurrenceNode& father,
                                                      KELRep& rep) {
  const auto found = _Shown.find(&rep);
  if (found == _Shown.end()) return nullptr;
  for (Occurrence* occurrence : found->second._Occurrences) {
    if (occurrence->_Node) continue;
    Occurrence* ancestor = MaterialisedAncestor(*occurrence);
    if (ancestor && ancestor->_Node == &father)
      return Materialise(*occurrence, ancestor, found->second);
  }
  return nullptr;
}

VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(Occurrence& occurrence, Occurrence* ancestor,
                                                      ShownRep& shown) {
  auto* node = new VisSGOccurrenceNode(ancestor ? ancestor->_Node : nullptr);
  occurrence._Node = node;
  if (ancestor) {
    // The ancestor's node children inside this occurrence's subtree now hang
    // under the new node.
    auto& siblings = ancestor->_NodeChildren;
    auto it = siblings.lower_bound(occurrence._Index);
    while (it != siblings.end() && it->first < occurrence._End) {
      it->second->_Node->_Parent = node;
      occurrence._NodeChildren.insert(*it);
      it = siblings.erase(it);
    }
    siblings.emplace(occurrence._Index, &occurrence);
  }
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
  for (const Occurrence& occurrence : _Occurrences)
    if (occurrence._Node) nodes.push_back(occurrence._Node);
  return nodes;
}
