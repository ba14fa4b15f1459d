#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "VisSGBlockPool.h"
#include "VisSGOccurrenceRecords.h"
#include "VisSGOccurrenceTreeListener.h"
#include "VisSGPointerPairIndex.h"

class KELRep;
class VisSGObserver;
class VisSGOccurrenceNode;

// The occurrences of an observer's root rep: the rep tree unfolded, one
// occurrence per path from the root, kept in step with the reps' edits. An
// occurrence may or may not have a materialised node; its father node is the
// node of its nearest ancestor occurrence that has one. Node parent links
// always follow that rule, also when a node is materialised between a node
// and its former father.
//
// A rep has at most one node under one father node, and that node stands
// for every occurrence of the rep there (a child listed twice, or in several
// places below reps without nodes): FindNodeWithFather answers it, and
// CreateNewNodeForRep makes a node only where the rep has none under that
// father. It materialises an occurrence right below the father's occurrence
// if the rep has one without node there (looked for among the first
// kDirectChildrenLooked children only), else the first of the rep's
// occurrences without node under that father, in the order they were shown
// (tree order, an edit's new occurrences last).
//
// A node made between a node and its father takes it as a son, unless the
// son's rep still has an occurrence without node under the old father
// (chosen as above): the son then goes there and keeps its father, features
// and index key; the nodes below it change places with those below that
// occurrence, and those that hung there under the old father are taken by
// the new node by the same rule. So notifying an unchanged rep again finds
// every node it made and makes none, also where its node was first put on
// another path than the walk's.
//
// Records, occurrences and nodes live in pools, addressed by pointer. The
// tree holds one reference on every rep it shows and links its record of
// the rep into the rep's hook (made by the first observer to show it, freed
// by the last). It owns the nodes: whoever owns the tree is told of each
// node before it goes (VisSGOccurrenceTreeListener), and erases its features then.
class VisSGOccurrenceTree {
 public:
  friend struct VisSGOccurrenceTreeTestOnlyAccess;

  // Children of a father's occurrence that node creation looks through.
  static constexpr std::uint32_t kDirectChildrenLooked = 64;

  // An insertion that holds everything it needs: Commit makes it visible
  // and cannot fail; destroyed uncommitted, it leaves the tree as it was.
  class Insertion {
   public:
    Insertion(VisSGOccurrenceTree& tree, VisSGShownRep& father, int index, int count)
        : _Tree(tree), _Father(father), _Index(index), _Count(count) {}
    Insertion(const Insertion&) = delete;
    Insertion& operator=(const Insertion&) = delete;
    ~Insertion();
    void Commit() noexcept;

   private:
    friend class VisSGOccurrenceTree;
    VisSGOccurrenceTree& _Tree;
    VisSGShownRep& _Father;
    int _Index;
    int _Count;
    // _Count new occurrences per occurrence of the father, in its order.
    std::vector<VisSGOccurrence*> _Tops;
    bool _Committed = false;
  };

  VisSGOccurrenceTree(VisSGObserver& observer, VisSGOccurrenceTreeListener& listener, KELRep& root);
  VisSGOccurrenceTree(const VisSGOccurrenceTree&) = delete;
  VisSGOccurrenceTree& operator=(const VisSGOccurrenceTree&) = delete;
  // Destroys every node, from the bottom up, telling the listener of each.
  ~VisSGOccurrenceTree();

  VisSGOccurrenceNode* RootNode() const { return &_Root->_Node->_Node; }
  // Appends the distinct father nodes of the rep's occurrences, in the order
  // the occurrences were shown; the root occurrence has none. Costs one step
  // up to the father per occurrence and level without node.
  void FatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers);
  // The rep's node under `father`, or null. Constant time.
  VisSGOccurrenceNode* NodeWithFather(KELRep& rep, const VisSGOccurrenceNode* father) const;
  // Materialises the rep's first occurrence without node under `father`
  // (see above); null when the rep has a node there already or no
  // occurrence there. The search starts at the rep's first occurrence
  // without node: in walk order that is the one. A failed allocation
  // leaves the tree as it was.
  VisSGOccurrenceNode* Materialise(const VisSGOccurrenceNode& father, KELRep& rep);

  // Every materialised node, in depth-first order of occurrences.
  std::vector<VisSGOccurrenceNode*> Nodes() const;

  // The edits of a rep's children, for the rep's record in this tree (see
  // VisSGOccurrenceHook): `reps[0, count)` to be shown at `index` under each
  // occurrence of the rep, and the visible children from `index` to
  // `index + count` hidden. Hide destroys the nodes bottom up, telling the
  // listener of each, and gives up the reps left without occurrence.
  std::unique_ptr<Insertion> PrepareInsertion(VisSGShownRep& father, int index, KELRep* const* reps,
                                              int count);
  void Hide(VisSGShownRep& father, int index, int count) noexcept;

 private:
  VisSGShownRep* Find(const KELRep& rep) const;
  VisSGShownRep& FindOrCreate(KELRep& rep);
  void Drop(VisSGShownRep& shown) noexcept;
  VisSGOccurrence* Show(KELRep& rep, VisSGOccurrence* parent);
  VisSGOccurrence& NewOccurrence(KELRep& rep, VisSGOccurrence* parent);
  void Unfold(VisSGOccurrence& occurrence);
  void Destroy(VisSGOccurrence& top) noexcept;
  void Free(VisSGOccurrence& occurrence) noexcept;
  void DestroyNode(VisSGOccurrence& occurrence) noexcept;
  VisSGOccurrenceNode* NodeUnder(const VisSGShownRep& shown,
                                 const VisSGOccurrenceNode* father) const;
  // `fatherOccurrence` is the occurrence's father's (fatherOf).
  VisSGMaterialisedNode& Materialise(VisSGOccurrence& occurrence,
                                     VisSGOccurrence* fatherOccurrence);
  static VisSGOccurrence* FirstWithoutNodeUnder(const VisSGShownRep& shown,
                                                const VisSGOccurrenceNode* father,
                                                VisSGOccurrence*& fatherOccurrence);
  void Adopt(VisSGOccurrence& occurrence, VisSGOccurrenceNode& node);
  void SwapSon(VisSGOccurrence& from, VisSGOccurrence& to, VisSGOccurrence* fatherOccurrence,
               VisSGOccurrenceNode& node);
  static void SwapNodes(VisSGOccurrence& first, VisSGOccurrence& second);
  static VisSGOccurrence* ChildWithoutNode(const VisSGOccurrence& father,
                                           const VisSGShownRep& shown, VisSGOccurrence* otherwise);
  void Reserve(VisSGOccurrence& occurrence, std::uint32_t more);
  void ClearMarks();

  VisSGObserver& _Observer;
  VisSGOccurrenceTreeListener& _Listener;
  VisSGBlockPool<VisSGShownRep> _Records;
  VisSGBlockPool<VisSGOccurrence> _Occurrences;
  VisSGBlockPool<VisSGMaterialisedNode> _Nodes;
  // (record, father node) to the rep's node there, for the reps with more
  // than one node; a rep with one node is answered by its payload list.
  VisSGPointerPairIndex _NodeIndex;
  // The node that NodeUnder answered last for a rep with several nodes: a
  // look-up cache, which changes no answer (a rep has one node per father).
  struct RecentNode {
    const VisSGShownRep* _Shown;
    VisSGMaterialisedNode* _Node;
  };
  mutable RecentNode _Recent = {nullptr, nullptr};
  VisSGOccurrence* _Root = nullptr;
  std::uint32_t _Epoch = 0;  // of FatherNodes' marks
};
