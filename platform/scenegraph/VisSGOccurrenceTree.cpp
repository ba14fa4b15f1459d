#include "VisSGOccurrenceTree.h"

#include <algorithm>
#include <new>
#include <utility>

#include "KELRep.h"
#include "VisSGObserver.h"

namespace {

// The nearest ancestor that has a node: the occurrence of the father node.
VisSGOccurrence* fatherOf(const VisSGOccurrence& occurrence) {
  VisSGOccurrence* ancestor = occurrence._Parent;
  while (ancestor && !ancestor->_Node) ancestor = ancestor->_Parent;
  return ancestor;
}

VisSGOccurrenceNode* nodeOf(const VisSGOccurrence* occurrence) {
  return occurrence ? &occurrence->_Node->_Node : nullptr;
}

bool hasSeveralNodes(const VisSGShownRep& shown) {
  const VisSGPayloadEntry* first = shown._Entry._Payloads._First;
  return first && first->_Next;
}

void appendNode(VisSGShownRep& shown, VisSGMaterialisedNode& node) {
  node._Previous = shown._LastNode;
  if (shown._LastNode) {
    shown._LastNode->_Next = &node;
    shown._LastNode->_Payload._Next = &node._Payload;
  } else {
    shown._Entry._Payloads._First = &node._Payload;
  }
  shown._LastNode = &node;
}

void unlinkNode(VisSGShownRep& shown, VisSGMaterialisedNode& node) {
  VisSGPayloadEntry* const next = node._Next ? &node._Next->_Payload : nullptr;
  if (node._Previous) {
    node._Previous->_Next = node._Next;
    node._Previous->_Payload._Next = next;
  } else {
    shown._Entry._Payloads._First = next;
  }
  if (node._Next)
    node._Next->_Previous = node._Previous;
  else
    shown._LastNode = node._Previous;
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
  if (!shown._FirstWithoutNode) shown._FirstWithoutNode = &occurrence;
}

void unlinkFromRep(VisSGOccurrence& occurrence) {
  VisSGShownRep& shown = *occurrence._Shown;
  if (shown._FirstWithoutNode == &occurrence) {
    VisSGOccurrence* later = occurrence._NextOfRep;
    while (later && later->_Node) later = later->_NextOfRep;
    shown._FirstWithoutNode = later;
  }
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
}

// Whether `first` comes no later than `second` in their rep's shown order:
// both are followed at once, so the cost is that of the shorter answer.
bool comesFirst(const VisSGOccurrence* first, const VisSGOccurrence* second) {
  for (const VisSGOccurrence *fromFirst = first, *fromSecond = second;;) {
    if (fromFirst == second || !fromSecond) return true;
    if (fromSecond == first || !fromFirst) return false;
    fromFirst = fromFirst->_NextOfRep;
    fromSecond = fromSecond->_NextOfRep;
  }
}

// `occurrence` has just lost its node: the rep's first occurrence without
// node stays a lower bound.
void lostNode(VisSGOccurrence& occurrence) {
  VisSGOccurrence*& first = occurrence._Shown->_FirstWithoutNode;
  if (!first || comesFirst(&occurrence, first)) first = &occurrence;
}

std::uint32_t childCount(const VisSGOccurrence& occurrence) {
  return occurrence._Children ? occurrence._Children->_Count : 0;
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

}  // namespace

VisSGOccurrenceTree::VisSGOccurrenceTree(VisSGObserver& observer,
                                         VisSGOccurrenceTreeListener& listener, KELRep& root)
    : _Observer(observer), _Listener(listener) {
  _Root = Show(root, nullptr);
  try {
    Materialise(*_Root, nullptr);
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
      VisSGShownRep{{nullptr, &_Observer, {nullptr}, nullptr}, &rep, nullptr, nullptr, nullptr};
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
      new (block) VisSGOccurrence{shown, parent, nullptr, nullptr, nullptr, nullptr, 0, 0};
  linkToRep(*occurrence);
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
// not yet among its children; a failed allocation leaves nothing of it.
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

void VisSGOccurrenceTree::Free(VisSGOccurrence& occurrence) noexcept {
  if (occurrence._Node) DestroyNode(occurrence);
  VisSGShownRep& shown = *occurrence._Shown;
  unlinkFromRep(occurrence);
  ::operator delete(occurrence._Children);
  occurrence.~VisSGOccurrence();
  _Occurrences.Release(&occurrence);
  if (!shown._FirstOccurrence) Drop(shown);
}

void VisSGOccurrenceTree::DestroyNode(VisSGOccurrence& occurrence) noexcept {
  VisSGMaterialisedNode& node = *occurrence._Node;
  _Listener.NodeGoing(node._Node);
  VisSGShownRep& shown = *occurrence._Shown;
  if (hasSeveralNodes(shown)) {
    _NodeIndex.Erase(&shown, node._Node._Parent);
    unlinkNode(shown, node);
    // A rep left with one node is answered by its payload list alone.
    if (!hasSeveralNodes(shown)) _NodeIndex.Erase(&shown, shown._LastNode->_Node._Parent);
  } else {
    unlinkNode(shown, node);
  }
  if (_Recent._Node == &node) _Recent = {nullptr, nullptr};
  occurrence._Node = nullptr;
  node.~VisSGMaterialisedNode();
  _Nodes.Release(&node);
}

void VisSGOccurrenceTree::FatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) {
  const VisSGShownRep* shown = Find(rep);
  if (!shown) return;
  if (++_Epoch == 0) {
    ClearMarks();
    _Epoch = 1;
  }
  for (const VisSGOccurrence* occurrence = shown->_FirstOccurrence; occurrence;
       occurrence = occurrence->_NextOfRep) {
    VisSGOccurrence* father = fatherOf(*occurrence);
    if (!father || father->_Mark == _Epoch) continue;
    father->_Mark = _Epoch;
    fathers.push_back(nodeOf(father));
  }
}

void VisSGOccurrenceTree::ClearMarks() {
  std::vector<VisSGOccurrence*> pending{_Root};
  while (!pending.empty()) {
    VisSGOccurrence* occurrence = pending.back();
    pending.pop_back();
    occurrence->_Mark = 0;
    if (VisSGChildOccurrences* children = occurrence->_Children)
      pending.insert(pending.end(), children->Slots(), children->Slots() + children->_Count);
  }
}

VisSGOccurrenceNode* VisSGOccurrenceTree::NodeWithFather(KELRep& rep,
                                                         const VisSGOccurrenceNode* father) const {
  const VisSGShownRep* shown = Find(rep);
  return shown ? NodeUnder(*shown, father) : nullptr;
}

// A walk asks for a rep's nodes in the order it made them: the node after the
// one answered last is tried before the index, and is read in memory order.
VisSGOccurrenceNode* VisSGOccurrenceTree::NodeUnder(const VisSGShownRep& shown,
                                                    const VisSGOccurrenceNode* father) const {
  const VisSGPayloadEntry* first = shown._Entry._Payloads._First;
  if (!first) return nullptr;
  if (!first->_Next) return first->_Node->_Parent == father ? first->_Node : nullptr;
  VisSGMaterialisedNode* node = nullptr;
  if (_Recent._Shown == &shown && _Recent._Node->_Next &&
      _Recent._Node->_Next->_Node._Parent == father)
    node = _Recent._Node->_Next;
  else
    node = static_cast<VisSGMaterialisedNode*>(_NodeIndex.Find(&shown, father));
  if (!node) return nullptr;
  _Recent = {&shown, node};
  return &node->_Node;
}

VisSGOccurrenceNode* VisSGOccurrenceTree::Materialise(const VisSGOccurrenceNode& father,
                                                      KELRep& rep) {
  VisSGShownRep* shown = Find(rep);
  if (!shown || NodeUnder(*shown, &father)) return nullptr;
  VisSGOccurrence* fatherOccurrence = nullptr;
  VisSGOccurrence* occurrence = FirstWithoutNodeUnder(*shown, &father, fatherOccurrence);
  return occurrence ? &Materialise(*occurrence, fatherOccurrence)._Node : nullptr;
}

// The occurrence that a node of the rep under `father` goes to, and the
// father node's occurrence; null when the rep has none without node there.
VisSGOccurrence* VisSGOccurrenceTree::FirstWithoutNodeUnder(const VisSGShownRep& shown,
                                                            const VisSGOccurrenceNode* father,
                                                            VisSGOccurrence*& fatherOccurrence) {
  for (VisSGOccurrence* occurrence = shown._FirstWithoutNode; occurrence;
       occurrence = occurrence->_NextOfRep) {
    if (occurrence->_Node) continue;
    fatherOccurrence = fatherOf(*occurrence);
    if (nodeOf(fatherOccurrence) != father) continue;
    if (occurrence->_Parent != fatherOccurrence)
      occurrence = ChildWithoutNode(*fatherOccurrence, shown, occurrence);
    return occurrence;
  }
  return nullptr;
}

// An occurrence right below the father's that is the rep's and has no node,
// else `otherwise`: no node made later can come between it and its father.
VisSGOccurrence* VisSGOccurrenceTree::ChildWithoutNode(const VisSGOccurrence& father,
                                                       const VisSGShownRep& shown,
                                                       VisSGOccurrence* otherwise) {
  const std::uint32_t count = childCount(father);
  if (count > kDirectChildrenLooked) return otherwise;
  for (std::uint32_t index = 0; index < count; ++index) {
    VisSGOccurrence* child = father._Children->Slots()[index];
    if (child->_Shown == &shown && !child->_Node) return child;
  }
  return otherwise;
}

VisSGMaterialisedNode& VisSGOccurrenceTree::Materialise(VisSGOccurrence& occurrence,
                                                        VisSGOccurrence* fatherOccurrence) {
  // Everything that may fail comes first: the rep's first node and this one
  // may enter the index; the sons adopted below only change their keys.
  _NodeIndex.Reserve(_NodeIndex.Size() + 2);
  void* block = _Nodes.Acquire();
  auto* node = new (block) VisSGMaterialisedNode(nodeOf(fatherOccurrence));

  // The levels between here and the father lose the open nodes below this
  // occurrence to the new node, and count the new node instead.
  const std::uint32_t adopted = occurrence._OpenNodes;
  for (VisSGOccurrence* ancestor = occurrence._Parent; ancestor != fatherOccurrence;
       ancestor = ancestor->_Parent)
    ancestor->_OpenNodes = ancestor->_OpenNodes - adopted + 1;
  occurrence._Node = node;
  occurrence._OpenNodes = 0;
  if (adopted) Adopt(occurrence, node->_Node);

  VisSGShownRep& shown = *occurrence._Shown;
  if (shown._LastNode) {
    if (!hasSeveralNodes(shown))
      _NodeIndex.Insert(&shown, shown._LastNode->_Node._Parent, shown._LastNode);
    _NodeIndex.Insert(&shown, node->_Node._Parent, node);
  }
  appendNode(shown, *node);
  if (shown._FirstWithoutNode == &occurrence) {
    VisSGOccurrence* next = occurrence._NextOfRep;
    while (next && next->_Node) next = next->_NextOfRep;
    shown._FirstWithoutNode = next;
  }
  return *node;
}

// The nodes below `occurrence` that hung under its father node now hang
// under `node`, except a son whose rep has another occurrence without node
// under that father, outside `node`'s occurrence: it goes there instead and
// stays, as it stands for all of its rep's occurrences there. Only levels
// with open nodes are visited.
void VisSGOccurrenceTree::Adopt(VisSGOccurrence& occurrence, VisSGOccurrenceNode& node) {
  const std::uint32_t count = childCount(occurrence);
  for (std::uint32_t index = 0; index < count; ++index) {
    VisSGOccurrence& child = *occurrence._Children->Slots()[index];
    if (VisSGMaterialisedNode* son = child._Node) {
      VisSGShownRep& shown = *child._Shown;
      VisSGOccurrence* fatherOccurrence = nullptr;
      VisSGOccurrence* other = FirstWithoutNodeUnder(shown, son->_Node._Parent, fatherOccurrence);
      if (other) {
        SwapSon(child, *other, fatherOccurrence, node);
        continue;
      }
      if (hasSeveralNodes(shown)) {
        _NodeIndex.Erase(&shown, son->_Node._Parent);
        _NodeIndex.Insert(&shown, &node, son);
      }
      son->_Node._Parent = &node;
    } else if (child._OpenNodes) {
      Adopt(child, node);
    }
  }
}

// The son at `from` and the nodes below it change places with the nodes
// below `to`, an occurrence of the same rep without node whose father node
// is the son's: the son keeps its father, features and index key, and the
// nodes that hung below `to` under that father are adopted as `node`'s sons
// in turn. Nothing is allocated. The chain of swaps ends: each one gives a
// node to an occurrence outside `node`'s subtree that hung under the old
// father without node, and takes none back there, so fewer of those are left.
void VisSGOccurrenceTree::SwapSon(VisSGOccurrence& from, VisSGOccurrence& to,
                                  VisSGOccurrence* fatherOccurrence, VisSGOccurrenceNode& node) {
  const std::uint32_t open = to._OpenNodes;
  for (VisSGOccurrence* level = from._Parent; !level->_Node; level = level->_Parent)
    level->_OpenNodes = level->_OpenNodes + open - 1;
  for (VisSGOccurrence* level = to._Parent; level != fatherOccurrence; level = level->_Parent)
    level->_OpenNodes = level->_OpenNodes - open + 1;
  SwapNodes(from, to);
  if (open) Adopt(from, node);
}

// The two occurrences are of one rep, so their subtrees have one shape.
void VisSGOccurrenceTree::SwapNodes(VisSGOccurrence& first, VisSGOccurrence& second) {
  std::swap(first._Node, second._Node);
  std::swap(first._OpenNodes, second._OpenNodes);
  if (!first._Node && second._Node) lostNode(first);
  if (!second._Node && first._Node) lostNode(second);
  const std::uint32_t count = childCount(first);
  for (std::uint32_t index = 0; index < count; ++index) {
    VisSGOccurrence& one = *first._Children->Slots()[index];
    VisSGOccurrence& other = *second._Children->Slots()[index];
    if (one._Node || one._OpenNodes || other._Node || other._OpenNodes) SwapNodes(one, other);
  }
}

std::vector<VisSGOccurrenceNode*> VisSGOccurrenceTree::Nodes() const {
  std::vector<VisSGOccurrenceNode*> nodes;
  std::vector<const VisSGOccurrence*> pending{_Root};
  while (!pending.empty()) {
    const VisSGOccurrence* occurrence = pending.back();
    pending.pop_back();
    if (occurrence->_Node) nodes.push_back(&occurrence->_Node->_Node);
    for (std::uint32_t index = childCount(*occurrence); index-- > 0;)
      pending.push_back(occurrence->_Children->Slots()[index]);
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
  std::size_t fathers = 0;
  for (VisSGOccurrence* at = father._FirstOccurrence; at; at = at->_NextOfRep) ++fathers;
  insertion->_Tops.reserve(fathers * static_cast<std::size_t>(count));
  for (VisSGOccurrence* at = father._FirstOccurrence; at; at = at->_NextOfRep) {
    Reserve(*at, static_cast<std::uint32_t>(count));
    for (int k = 0; k < count; ++k) insertion->_Tops.push_back(Show(*reps[k], at));
  }
  return insertion;
}

VisSGOccurrenceTree::Insertion::~Insertion() {
  if (_Committed) return;
  for (VisSGOccurrence* top : _Tops) _Tree.Destroy(*top);
}

// The new occurrences have no node: no count of open nodes changes.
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
      const std::uint32_t leaving = top._Node ? 1 : top._OpenNodes;
      for (VisSGOccurrence* ancestor = at; leaving && ancestor && !ancestor->_Node;
           ancestor = ancestor->_Parent)
        ancestor->_OpenNodes -= leaving;
      Destroy(top);
    }
  }
}
