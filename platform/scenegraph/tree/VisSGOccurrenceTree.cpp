#include "VisSGOccurrenceTree.h"

#include <algorithm>
#include <new>

#include "KELRep.h"
#include "VisSGObserver.h"

namespace {

// The nearest ancestor that belongs to a class: its node is the father node.
VisSGOccurrence* fatherMember(const VisSGOccurrence& occurrence) {
  VisSGOccurrence* ancestor = occurrence._Parent;
  while (ancestor && !ancestor->_Node) ancestor = ancestor->_Parent;
  return ancestor;
}

VisSGMaterialisedNode* fatherNodeOf(const VisSGOccurrence& occurrence) {
  if (occurrence._Node) return occurrence._Node->Father();
  const VisSGOccurrence* member = fatherMember(occurrence);
  return member ? member->_Node : nullptr;
}

// The father node of the occurrence's children.
VisSGMaterialisedNode& nodeForChildren(const VisSGOccurrence& occurrence) {
  return occurrence._Node ? *occurrence._Node : *fatherMember(occurrence)->_Node;
}

// The sons counts from `from` up to the nearest member, which counts its
// sons too.
void addSons(VisSGOccurrence* from, std::int64_t change) {
  for (VisSGOccurrence* ancestor = from; ancestor; ancestor = ancestor->_Parent) {
    ancestor->_Sons = static_cast<std::uint32_t>(ancestor->_Sons + change);
    if (ancestor->_Node) return;
  }
}

bool hasSeveralNodes(const VisSGShownRep& shown) {
  const VisSGPayloadEntry* first = shown._Entry._Payloads._First;
  return first && first->_Next;
}

void appendNode(VisSGShownRep& shown, VisSGMaterialisedNode& node) {
  node._PreviousOfRep = shown._LastNode;
  if (shown._LastNode)
    shown._LastNode->_Payload._Next = &node._Payload;
  else
    shown._Entry._Payloads._First = &node._Payload;
  shown._LastNode = &node;
}

void unlinkNode(VisSGShownRep& shown, VisSGMaterialisedNode& node) {
  VisSGMaterialisedNode* const next = node.NextOfRep();
  if (node._PreviousOfRep)
    node._PreviousOfRep->_Payload._Next = node._Payload._Next;
  else
    shown._Entry._Payloads._First = node._Payload._Next;
  if (next)
    next->_PreviousOfRep = node._PreviousOfRep;
  else
    shown._LastNode = node._PreviousOfRep;
}

void linkToRep(VisSGOccurrence& occurrence) {
  VisSGShownRep& shown = *occurrence._Shown;
  VisSGOccurrence* const first = shown._FirstOccurrence;
  occurrence._NextOfRep = nullptr;
  if (first) {
    occurrence._PreviousOfRep = first->_PreviousOfRep;
    first->_PreviousOfRep->_NextOfRep = &occurrence;
    first->_PreviousOfRep = &occurrence;
  } else {
    occurrence._PreviousOfRep = &occurrence;
    shown._FirstOccurrence = &occurrence;
  }
  ++shown._Occurrences;
}

void unlinkFromRep(VisSGOccurrence& occurrence) {
  VisSGShownRep& shown = *occurrence._Shown;
  VisSGOccurrence* const next = occurrence._NextOfRep;
  VisSGOccurrence* const previous = occurrence._PreviousOfRep;
  VisSGOccurrence* const first = shown._FirstOccurrence;
  if (&occurrence == first)
    shown._FirstOccurrence = next;
  else
    previous->_NextOfRep = next;
  if (next)
    next->_PreviousOfRep = previous;
  else if (&occurrence != first)
    first->_PreviousOfRep = previous;
  --shown._Occurrences;
}

std::uint32_t childCount(const VisSGOccurrence& occurrence) {
  return occurrence._Children ? occurrence._Children->_Count : 0;
}

VisSGOccurrence* const* childrenOf(const VisSGOccurrence& occurrence) {
  return occurrence._Children ? occurrence._Children->Slots() : nullptr;
}

// Room for `capacity` children, none there yet; a slot is a pointer.
VisSGChildOccurrences* newChildren(std::uint32_t capacity) {
  void* block = ::operator new(sizeof(VisSGChildOccurrences) + capacity * sizeof(void*));
  return new (block) VisSGChildOccurrences{0, capacity};
}

// Like every walk of children, the first null child ends the visible ones.
int visibleChildren(KELRep& rep) {
  const KELRepChildren* children = rep.GetChildren();
  int count = 0;
  while (children && count < children->_Count && children->_Reps[count]) ++count;
  return count;
}

// The members of one class that lie below `occurrence` with no member in
// between, appended to `sons`, which has room for them.
void collectSons(const VisSGOccurrence& occurrence, std::vector<VisSGOccurrence*>& sons) {
  VisSGOccurrence* const* children = childrenOf(occurrence);
  for (std::uint32_t index = 0; index < childCount(occurrence); ++index) {
    VisSGOccurrence* child = children[index];
    if (child->_Node)
      sons.push_back(child);
    else if (child->_Sons)
      collectSons(*child, sons);
  }
}

}  // namespace

VisSGOccurrenceTree::VisSGOccurrenceTree(VisSGObserver& observer,
                                         VisSGOccurrenceTreeListener& listener, KELRep& root)
    : _Observer(observer), _Listener(listener) {
  _Root = Show(root, nullptr);
  try {
    Join(*_Root, NewNode(*_Root->_Shown, nullptr, _Nodes.Acquire()));
  } catch (...) {
    Destroy(*_Root);
    throw;
  }
}

VisSGOccurrenceTree::~VisSGOccurrenceTree() {
  if (_Root) Destroy(*_Root);
}

VisSGShownRep* VisSGOccurrenceTree::Find(const KELRep& rep) const {
  if (const VisSGOccurrenceHook* hook = rep._Hook)
    for (const VisSGObserverEntry* entry = hook->_FirstObserver; entry; entry = entry->_Next)
      if (entry->_Observer == &_Observer && entry->_Record && entry->_Record->_Rep == &rep)
        return entry->_Record;
  return nullptr;
}

VisSGShownRep& VisSGOccurrenceTree::FindOrCreate(KELRep& rep) {
  if (VisSGShownRep* shown = Find(rep)) return *shown;
  auto* shown = new (_Records.Acquire())
      VisSGShownRep{{nullptr, &_Observer, {nullptr}, nullptr}, &rep, nullptr, nullptr, 0};
  shown->_Entry._Record = shown;
  try {
    VisSGOccurrenceHook::Attach(rep, shown->_Entry);
  } catch (...) {
    _Records.Release(shown);
    throw;
  }
  rep.AddRef();
  return *shown;
}

// The rep has no occurrence left here: it leaves its hook and gets its
// reference back. The rep cannot go with it while a rep above it still
// holds it; only the root's may be the last.
void VisSGOccurrenceTree::Drop(VisSGShownRep& shown) noexcept {
  KELRep* rep = shown._Rep;
  VisSGOccurrenceHook::Detach(*rep, shown._Entry);
  shown.~VisSGShownRep();
  _Records.Release(&shown);
  rep->Release();
}

VisSGOccurrence& VisSGOccurrenceTree::NewOccurrence(KELRep& rep, VisSGOccurrence* parent) {
  void* block = _Occurrences.Acquire();
  VisSGShownRep* shown;
  try {
    shown = &FindOrCreate(rep);
  } catch (...) {
    _Occurrences.Release(block);
    throw;
  }
  auto* occurrence =
      new (block) VisSGOccurrence{shown, parent, nullptr, nullptr, nullptr, nullptr, 0};
  linkToRep(*occurrence);
  if (shown->_LastNode) _ShownWithNode = true;
  return *occurrence;
}

// What is made stays linked below `occurrence` when an allocation fails, so
// that destroying it destroys everything made.
void VisSGOccurrenceTree::Unfold(VisSGOccurrence& occurrence) {
  KELRep& rep = *occurrence._Shown->_Rep;
  const int visible = visibleChildren(rep);
  if (!visible) return;
  VisSGChildOccurrences& made =
      *(occurrence._Children = newChildren(static_cast<std::uint32_t>(visible)));
  const KELRepChildren* children = rep.GetChildren();
  for (int index = 0; index < visible; ++index) {
    VisSGOccurrence& child = NewOccurrence(*children->_Reps[index], &occurrence);
    made.Slots()[made._Count++] = &child;
    // One frame per level, as the walk has.
    Unfold(child);
  }
}

// A new occurrence of `rep` with everything below it, under `parent` but
// not yet among its children and in no class; a failed allocation leaves
// nothing of it.
VisSGOccurrence* VisSGOccurrenceTree::Show(KELRep& rep, VisSGOccurrence* parent) {
  VisSGOccurrence& top = NewOccurrence(rep, parent);
  try {
    Unfold(top);
  } catch (...) {
    Destroy(top);
    throw;
  }
  return &top;
}

// Bottom up, last child first, without a stack: each occurrence leaves its
// parent's children as it goes. `top` itself is in no parent's children.
void VisSGOccurrenceTree::Destroy(VisSGOccurrence& top) noexcept {
  VisSGOccurrence* occurrence = &top;
  for (;;) {
    while (const std::uint32_t count = childCount(*occurrence))
      occurrence = occurrence->_Children->Slots()[count - 1];
    VisSGOccurrence* parent = occurrence->_Parent;
    const bool last = occurrence == &top;
    Free(*occurrence);
    if (last) return;
    --parent->_Children->_Count;
    occurrence = parent;
  }
}

// The sons counts above a destroyed subtree are the caller's.
void VisSGOccurrenceTree::Free(VisSGOccurrence& occurrence) noexcept {
  if (VisSGMaterialisedNode* node = occurrence._Node) {
    occurrence._Node = nullptr;
    if (--node->_Members == 0) DestroyNode(*node);
  }
  VisSGShownRep& shown = *occurrence._Shown;
  unlinkFromRep(occurrence);
  ::operator delete(occurrence._Children);
  occurrence.~VisSGOccurrence();
  _Occurrences.Release(&occurrence);
  if (!shown._FirstOccurrence) Drop(shown);
}

void VisSGOccurrenceTree::DestroyNode(VisSGMaterialisedNode& node) noexcept {
  _Listener.NodeGoing(node);
  VisSGShownRep& shown = *node._Shown;
  if (hasSeveralNodes(shown)) {
    _NodeIndex.Erase(&shown, node._Parent);
    unlinkNode(shown, node);
    // A rep left with one node is answered by its payload list alone.
    if (!hasSeveralNodes(shown)) _NodeIndex.Erase(&shown, shown._LastNode->_Parent);
  } else {
    unlinkNode(shown, node);
  }
  if (_Recent._Node == &node) _Recent = {nullptr, nullptr};
  node.~VisSGMaterialisedNode();
  _Nodes.Release(&node);
}

// The index has room for the rep's first node and this one.
VisSGMaterialisedNode& VisSGOccurrenceTree::NewNode(VisSGShownRep& shown,
                                                    VisSGMaterialisedNode* father, void* block) {
  auto* node = new (block) VisSGMaterialisedNode(shown, father);
  if (VisSGMaterialisedNode* last = shown._LastNode) {
    if (!hasSeveralNodes(shown)) _NodeIndex.Insert(&shown, last->_Parent, last);
    _NodeIndex.Insert(&shown, node->_Parent, node);
  }
  appendNode(shown, *node);
  return *node;
}

std::uint32_t VisSGOccurrenceTree::NextEpoch() {
  if (++_Epoch) return _Epoch;
  std::vector<const VisSGOccurrence*> pending{_Root};
  while (!pending.empty()) {
    const VisSGOccurrence* occurrence = pending.back();
    pending.pop_back();
    if (occurrence->_Node) occurrence->_Node->_Mark = 0;
    pending.insert(pending.end(), childrenOf(*occurrence),
                   childrenOf(*occurrence) + childCount(*occurrence));
  }
  return _Epoch = 1;
}

void VisSGOccurrenceTree::FatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) {
  const VisSGShownRep* shown = Find(rep);
  if (!shown) return;
  const std::uint32_t epoch = NextEpoch();
  for (const VisSGOccurrence* occurrence = shown->_FirstOccurrence; occurrence;
       occurrence = occurrence->_NextOfRep) {
    VisSGMaterialisedNode* father = fatherNodeOf(*occurrence);
    if (!father || father->_Mark == epoch) continue;
    father->_Mark = epoch;
    fathers.push_back(father);
  }
}

VisSGOccurrenceNode* VisSGOccurrenceTree::NodeWithFather(KELRep& rep,
                                                         const VisSGOccurrenceNode* father) const {
  const VisSGShownRep* shown = Find(rep);
  return shown ? NodeUnder(*shown, father) : nullptr;
}

// A walk asks for a rep's nodes in the order it made them: the node after the
// one answered last is tried before the index, and is read in memory order.
VisSGMaterialisedNode* VisSGOccurrenceTree::NodeUnder(const VisSGShownRep& shown,
                                                      const VisSGOccurrenceNode* father) const {
  const VisSGPayloadEntry* first = shown._Entry._Payloads._First;
  if (!first) return nullptr;
  if (!first->_Next) {
    auto* only = static_cast<VisSGMaterialisedNode*>(first->_Node);
    return only->_Parent == father ? only : nullptr;
  }
  VisSGMaterialisedNode* node = nullptr;
  VisSGMaterialisedNode* next = _Recent._Shown == &shown ? _Recent._Node->NextOfRep() : nullptr;
  if (next && next->_Parent == father)
    node = next;
  else
    node = static_cast<VisSGMaterialisedNode*>(_NodeIndex.Find(&shown, father));
  if (!node) return nullptr;
  _Recent = {&shown, node};
  return node;
}

// Everything that may fail comes first: finding the members, room for the
// sons they take, and the index entries of the rep's first node and this
// one (moving a node under the new one swaps an entry for another).
VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(VisSGOccurrenceNode& father, KELRep& rep) {
  VisSGShownRep* shown = Find(rep);
  if (!shown || NodeUnder(*shown, &father)) return nullptr;
  // A father that is none of this tree's nodes has no member here.
  auto& fatherNode = static_cast<VisSGMaterialisedNode&>(father);
  FindMembers(*shown, fatherNode);
  if (_Found.empty()) return nullptr;
  std::size_t sons = 0;
  for (const VisSGOccurrence* member : _Found) sons += member->_Sons;
  _MovedSons.clear();
  _MovedSons.reserve(sons);
  _NodeIndex.Reserve(_NodeIndex.Size() + 2);
  VisSGMaterialisedNode& node = NewNode(*shown, &fatherNode, _Nodes.Acquire());
  for (VisSGOccurrence* member : _Found) Join(*member, node);
  if (sons) TakeSons(node);
  return &node;
}

// Looking down from the father's members costs what lies below them
// without class; looking up from the rep's occurrences costs all of them.
// A rep shown far more often than the father's rep (a part used all over
// the scene, made a node below one of its placements) is looked for below
// first, for no more than looking up would cost.
void VisSGOccurrenceTree::FindMembers(const VisSGShownRep& shown,
                                      const VisSGMaterialisedNode& father) {
  _Found.clear();
  const std::size_t above = shown._Occurrences;
  if (above > 4 * std::size_t{father._Shown->_Occurrences} + 32 &&
      FindMembersBelow(shown, father, above))
    return;
  _Found.clear();
  FindMembersAbove(shown, father);
}

// False when it would look at more than `budget` occurrences.
bool VisSGOccurrenceTree::FindMembersBelow(const VisSGShownRep& shown,
                                           const VisSGMaterialisedNode& father,
                                           std::size_t budget) {
  _Pending.clear();
  for (VisSGOccurrence* member = father._Shown->_FirstOccurrence; member;
       member = member->_NextOfRep) {
    if (!budget--) return false;
    if (member->_Node == &father) _Pending.push_back(member);
    while (!_Pending.empty()) {
      const VisSGOccurrence* at = _Pending.back();
      _Pending.pop_back();
      VisSGOccurrence* const* children = childrenOf(*at);
      for (std::uint32_t index = 0; index < childCount(*at); ++index) {
        if (!budget--) return false;
        VisSGOccurrence* child = children[index];
        if (child->_Node) continue;
        if (child->_Shown == &shown)
          _Found.push_back(child);
        else if (child->_Children)
          _Pending.push_back(child);
      }
    }
  }
  return true;
}

void VisSGOccurrenceTree::FindMembersAbove(const VisSGShownRep& shown,
                                           const VisSGMaterialisedNode& father) {
  for (VisSGOccurrence* occurrence = shown._FirstOccurrence; occurrence;
       occurrence = occurrence->_NextOfRep) {
    if (occurrence->_Node) continue;
    const VisSGOccurrence* member = fatherMember(*occurrence);
    if (member && member->_Node == &father) _Found.push_back(occurrence);
  }
}

void VisSGOccurrenceTree::Join(VisSGOccurrence& occurrence, VisSGMaterialisedNode& node) noexcept {
  occurrence._Node = &node;
  ++node._Members;
  addSons(occurrence._Parent, 1 - std::int64_t{occurrence._Sons});
}

void VisSGOccurrenceTree::Leave(VisSGOccurrence& occurrence) noexcept {
  --occurrence._Node->_Members;
  occurrence._Node = nullptr;
  addSons(occurrence._Parent, std::int64_t{occurrence._Sons} - 1);
}

void VisSGOccurrenceTree::MoveUnder(VisSGMaterialisedNode& node,
                                    VisSGMaterialisedNode& father) noexcept {
  VisSGShownRep& shown = *node._Shown;
  if (hasSeveralNodes(shown)) {
    _NodeIndex.Erase(&shown, node._Parent);
    _NodeIndex.Insert(&shown, &father, &node);
  }
  node._Parent = &father;
}

// The new node's members' sons, in _MovedSons, hung under its father: a son
// whose whole class is among them moves under the new node; the others
// leave their classes, and what lies below them is placed again.
void VisSGOccurrenceTree::TakeSons(VisSGMaterialisedNode& node) noexcept {
  for (const VisSGOccurrence* member : _Found) collectSons(*member, _MovedSons);
  for (const VisSGOccurrence* son : _MovedSons) ++son->_Node->_Moved;
  bool movedWhole = false;
  for (const VisSGOccurrence* son : _MovedSons) {
    VisSGMaterialisedNode& moved = *son->_Node;
    if (moved._Moved != moved._Members) continue;
    MoveUnder(moved, node);
    moved._Moved = 0;
    movedWhole = true;
  }
  for (VisSGOccurrence* son : _MovedSons) {
    VisSGMaterialisedNode& left = *son->_Node;
    if (left._Parent == &node) continue;
    --left._Moved;
    Leave(*son);
    Settle(*son, node, movedWhole);
  }
}

// Places the occurrences below `occurrence`, whose children's father node
// is now `father`: each joins the class of its rep under its father node,
// if that has a node, else has none. A member already in the class it
// belongs to ends the descent there. Without sons of `father` only the
// levels with sons are visited.
void VisSGOccurrenceTree::Settle(VisSGOccurrence& occurrence, VisSGMaterialisedNode& father,
                                 bool fatherHasSons) noexcept {
  VisSGOccurrence* const* children = childrenOf(occurrence);
  for (std::uint32_t index = 0; index < childCount(occurrence); ++index) {
    VisSGOccurrence& child = *children[index];
    VisSGMaterialisedNode* node = fatherHasSons ? NodeUnder(*child._Shown, &father) : nullptr;
    if (child._Node == node) {
      if (!node && (child._Sons || fatherHasSons)) Settle(child, father, fatherHasSons);
      continue;
    }
    if (child._Node) Leave(child);
    if (node) {
      Join(child, *node);
      Settle(child, *node, true);
    } else {
      Settle(child, father, fatherHasSons);
    }
  }
}

// A new occurrence and those below it join the classes their paths lead
// to; `father` is its father node.
void VisSGOccurrenceTree::Place(VisSGOccurrence& occurrence,
                                VisSGMaterialisedNode* father) noexcept {
  if (VisSGMaterialisedNode* node = NodeUnder(*occurrence._Shown, father)) {
    Join(occurrence, *node);
    father = node;
  }
  VisSGOccurrence* const* children = childrenOf(occurrence);
  for (std::uint32_t index = 0; index < childCount(occurrence); ++index)
    Place(*children[index], father);
}

std::vector<VisSGOccurrenceNode*> VisSGOccurrenceTree::Nodes() {
  std::vector<VisSGOccurrenceNode*> nodes;
  const std::uint32_t epoch = NextEpoch();
  std::vector<const VisSGOccurrence*> pending{_Root};
  while (!pending.empty()) {
    const VisSGOccurrence* occurrence = pending.back();
    pending.pop_back();
    if (VisSGMaterialisedNode* node = occurrence->_Node; node && node->_Mark != epoch) {
      node->_Mark = epoch;
      nodes.push_back(node);
    }
    for (std::uint32_t index = childCount(*occurrence); index-- > 0;)
      pending.push_back(childrenOf(*occurrence)[index]);
  }
  return nodes;
}

void VisSGOccurrenceTree::Reserve(VisSGOccurrence& occurrence, std::uint32_t more) {
  VisSGChildOccurrences* const children = occurrence._Children;
  const std::uint32_t count = childCount(occurrence);
  const std::uint32_t capacity = children ? children->_Capacity : 0;
  if (count + more <= capacity) return;
  VisSGChildOccurrences* grown = newChildren(std::max(count + more, 2 * capacity));
  if (children) std::copy(children->Slots(), children->Slots() + count, grown->Slots());
  grown->_Count = count;
  ::operator delete(children);
  occurrence._Children = grown;
}

std::unique_ptr<VisSGOccurrenceTree::Insertion> VisSGOccurrenceTree::PrepareInsertion(
    VisSGShownRep& father, int index, KELRep* const* reps, int count) {
  auto insertion = std::make_unique<Insertion>(*this, father, index, count);
  insertion->_Tops.reserve(std::size_t{father._Occurrences} * static_cast<std::size_t>(count));
  _ShownWithNode = false;
  for (VisSGOccurrence* at = father._FirstOccurrence; at; at = at->_NextOfRep) {
    Reserve(*at, static_cast<std::uint32_t>(count));
    for (int k = 0; k < count; ++k) insertion->_Tops.push_back(Show(*reps[k], at));
  }
  insertion->_MayJoin = _ShownWithNode;
  return insertion;
}

VisSGOccurrenceTree::Insertion::~Insertion() {
  if (_Committed) return;
  for (VisSGOccurrence* top : _Tops) _Tree.Destroy(*top);
}

// Reps that have no node yet have no class to join: an insertion of reps
// new to the tree places nothing.
void VisSGOccurrenceTree::Insertion::Commit() noexcept {
  _Committed = true;
  const auto count = static_cast<std::uint32_t>(_Count);
  if (!count) return;
  auto top = _Tops.begin();
  for (VisSGOccurrence* at = _Father._FirstOccurrence; at; at = at->_NextOfRep) {
    VisSGChildOccurrences& children = *at->_Children;
    VisSGOccurrence** const slots = children.Slots();
    std::copy_backward(slots + _Index, slots + children._Count, slots + children._Count + count);
    std::copy(top, top + _Count, slots + _Index);
    top += _Count;
    children._Count += count;
    if (!_MayJoin) continue;
    VisSGMaterialisedNode& father = nodeForChildren(*at);
    for (std::uint32_t k = 0; k < count; ++k) _Tree.Place(*slots[_Index + k], &father);
  }
}

// Each occurrence leaves its parent before it is destroyed, so that what the
// listener's handlers see is one tree.
void VisSGOccurrenceTree::Hide(VisSGShownRep& father, int index, int count) noexcept {
  for (VisSGOccurrence* at = father._FirstOccurrence; at; at = at->_NextOfRep) {
    for (int k = count; k-- > 0;) {
      VisSGChildOccurrences& children = *at->_Children;
      VisSGOccurrence** const slot = children.Slots() + index + k;
      VisSGOccurrence& top = **slot;
      std::copy(slot + 1, children.Slots() + children._Count, slot);
      --children._Count;
      addSons(at, -std::int64_t{top._Node ? 1u : top._Sons});
      Destroy(top);
    }
  }
}
