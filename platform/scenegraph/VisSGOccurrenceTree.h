#pragma once

#include <deque>
#include <list>
#include <utility>
#include <vector>

#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"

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
// hook. It owns the nodes; whoever owns the tree erases their features first.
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
  // is `father`; null when there is none.
  VisSGOccurrenceNode* Materialise(const VisSGOccurrenceNode& father, KELRep& rep);

  // Every materialised node, in occurrence order.
  std::vector<VisSGOccurrenceNode*> Nodes() const;
  // The same one at a time, allocating nothing (for destructors).
  std::size_t NodeCount() const { return _Materialised.size(); }
  VisSGOccurrenceNode* NodeAt(std::size_t position) const { return _Materialised[position]->_Node; }

 private:
  struct Occurrence {
    KELRep* _Rep;
    Occurrence* _Parent;
    VisSGOccurrenceNode* _Node;  // null while not materialised
    int _Index;                  // depth-first position
    int _End;                    // one past the last position of its subtree
    VisSGPayloadEntry _Payload;  // the node's entry in the rep's payload list
  };

  // A rep's occurrences in order: a slice of _ByRep.
  struct OccurrenceRange {
    Occurrence* const* begin() const { return _Begin; }
    Occurrence* const* end() const { return _End; }
    Occurrence* const* _Begin;
    Occurrence* const* _End;
  };

  // What the tree keeps for each rep it shows. The payload record comes
  // first, so that a record found in a hook leads back to it.
  struct ShownRep {
    VisSGObserverPayloads _Payloads;
    KELRep* _Rep;
    VisSGObserverEntry _Entry;
    VisSGPayloadEntry* _LastPayload;
    OccurrenceRange _Occurrences;
  };

  static Occurrence* MaterialisedAncestor(const Occurrence& occurrence);
  ShownRep* Find(const KELRep& rep) const;
  ShownRep* OwnerOf(const VisSGObserverPayloads& record) const;
  void Unfold(KELRep& root);
  void BuildIndex();
  VisSGOccurrenceNode* Materialise(Occurrence& occurrence, Occurrence* ancestor, ShownRep& shown);

  VisSGObserver& _Observer;
  std::deque<Occurrence> _Occurrences;  // stable addresses, depth-first order
  // Every occurrence once, grouped by rep in the order of _Shown: one block
  // for all the reps instead of a small array each, near the reps' neighbours.
  std::vector<Occurrence*> _ByRep;
  // The materialised nodes, in order of creation: the nodes that a walk
  // makes lie next to each other, not between its lists and features.
  std::deque<VisSGOccurrenceNode> _Nodes;
  // The materialised occurrences by position. A walk materialises in that
  // order, so a new one is mostly appended, with no descendant to re-link.
  std::vector<Occurrence*> _Materialised;
  // In order of first occurrence; the hooks point into them, so nothing is
  // added once the tree is unfolded.
  std::vector<ShownRep> _Shown;
  // _Shown by rep, open addressing with linear probing. The update walk asks
  // for a rep at every step; Find goes through the rep's hook first, whose
  // records lie in walk order, and needs this only for reps whose hook does
  // not lead to their record.
  std::vector<std::pair<const KELRep*, ShownRep*>> _Index;
  unsigned _IndexShift = 0;
};
