#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGPointerPairIndex.h"

class KELRep;
class VisSGObserver;

// The occurrences of an observer's root rep: the rep tree unfolded, one
// occurrence per path from the root. An occurrence may or may not have a
// materialised node; its father node is the node of its nearest ancestor
// occurrence that has one. Node parent links always follow that rule, also
// when a node is materialised between a node and its former father.
//
// The tree shows the rep tree as it is when the tree is built. It holds one
// reference on every rep it shows and links the observer into each rep's
// hook, lending the hook's storage to a rep that has none; when it goes, the
// tree of another observer that shows the rep takes the hook over. It owns
// the nodes; whoever owns the tree erases their features first.
class VisSGOccurrenceTree {
 public:
  VisSGOccurrenceTree(VisSGObserver& observer, KELRep& root);
  VisSGOccurrenceTree(const VisSGOccurrenceTree&) = delete;
  VisSGOccurrenceTree& operator=(const VisSGOccurrenceTree&) = delete;
  ~VisSGOccurrenceTree();

  VisSGOccurrenceNode* RootNode() const { return _Occurrences.front()._Node; }
  // Appends the father nodes of the rep's occurrences that the list does not
  // hold yet, in occurrence order (depth first, children in order). The root
  // occurrence has none.
  void FatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) const;
  // The rep's first materialised node whose father node is `father`, or null.
  VisSGOccurrenceNode* NodeWithFather(KELRep& rep, const VisSGOccurrenceNode* father) const;
  // Materialises the rep's first occurrence without node whose father node
  // is `father`; null when there is none. Leaves the tree as it was when an
  // allocation fails.
  VisSGOccurrenceNode* Materialise(const VisSGOccurrenceNode& father, KELRep& rep);

  // Every materialised node, in occurrence order.
  std::vector<VisSGOccurrenceNode*> Nodes() const;
  // The same one at a time, allocating nothing (for destructors).
  std::size_t NodeCount() const { return _Materialised.size(); }
  VisSGOccurrenceNode* NodeAt(std::size_t position) const {
    return _Occurrences[_Materialised[position]]._Node;
  }

 private:
  struct Occurrence {
    KELRep* _Rep;
    VisSGOccurrenceNode* _Node;  // null while not materialised
    int _Parent;                 // position of the parent occurrence; -1 at the root
    int _End;                    // one past the last position of its subtree
  };

  // A materialised node with its entry in the rep's payload list.
  struct MaterialisedNode {
    MaterialisedNode(VisSGOccurrenceNode* parent, int position)
        : _Node(parent), _Payload{nullptr, &_Node}, _Position(position) {}
    VisSGOccurrenceNode _Node;
    VisSGPayloadEntry _Payload;
    int _Position;  // of its occurrence
  };

  // What the tree keeps for each rep it shows. The payload record comes
  // first, so that a record found in a hook leads back to it; the room for
  // the rep's hook next to it, so that with one observer the step from rep
  // to record reads one block.
  struct ShownRep {
    VisSGObserverPayloads _Payloads;
    VisSGOccurrenceHook _Room;  // the rep's hook while this tree lends it
    KELRep* _Rep;
    // The node of the rep's first materialised occurrence, or null. Most
    // reps have one node in all: the look-up then needs no index.
    MaterialisedNode* _FirstNode;
    VisSGPayloadEntry* _LastPayload;
    int _FirstOccurrence;  // the rep's occurrences: _ByRep[_FirstOccurrence, _EndOccurrence)
    int _EndOccurrence;
  };

  int MaterialisedAncestor(int position) const;
  VisSGOccurrenceNode* FatherNodeOf(int position) const;
  ShownRep* Find(const KELRep& rep) const;
  ShownRep* OwnerOf(const VisSGObserverPayloads& record) const;
  VisSGOccurrenceHook* StandInFor(const ShownRep& shown) const;
  void Unfold(KELRep& root);
  void BuildIndex();
  VisSGOccurrenceNode* Materialise(int position, ShownRep& shown);
  // Under (rep, father) the index holds the first of the rep's occurrences
  // in order, its first node's aside, whose node hangs under `father`;
  // these keep it so.
  void IndexNode(int position, const ShownRep& shown);
  void UnindexNode(int position, const VisSGOccurrenceNode* oldFather, const ShownRep& shown);

  VisSGObserver& _Observer;
  std::vector<Occurrence> _Occurrences;  // depth-first order
  // Every occurrence's position once, grouped by rep in the order of _Shown:
  // one block for all the reps instead of a small array each.
  std::vector<int> _ByRep;
  // In order of creation: the nodes that a walk makes lie next to each
  // other, not between its lists and features.
  std::deque<MaterialisedNode> _Nodes;
  // The positions of the materialised occurrences, ascending. A walk
  // materialises in that order, so a new one is mostly appended, with no
  // descendant to re-link.
  std::vector<int> _Materialised;
  // In order of first occurrence; the hooks point into them, so nothing is
  // added once the tree is unfolded.
  std::vector<ShownRep> _Shown;
  // The observer's entries in the reps' hooks, in the order of _Shown: walks
  // do not read them, so they stay out of the records.
  std::vector<VisSGObserverEntry> _Entries;
  // Positions in _Shown plus one by rep (0: empty slot), open addressing.
  // Find goes through the rep's hook first and needs this only for reps
  // whose hook does not lead to their record.
  std::vector<std::uint32_t> _ShownIndex;
  unsigned _ShownIndexShift = 0;
  // (rep, father node) to the position of the rep's occurrence whose node
  // hangs there, for the reps with more than one node: with the rep's
  // first node, the look-up of every walk step.
  VisSGPointerPairIndex _NodeIndex;
};
