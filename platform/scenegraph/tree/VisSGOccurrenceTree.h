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

// The occurrences of an observer's root rep, and the nodes that stand for
// them. An example: root rep F holds A and B, which hold no stickers and no
// node; both hold R, which holds C.
//
//   reps            occurrences          nodes (rep, father node)
//   F -- A -- R -- C   F               F (the root node)
//    \-- B --/         F/A, F/B        -
//                      F/A/R, F/B/R    R under F: stands for both
//                      F/A/R/C, ...    C under (R under F): for both
//
// An occurrence is one path from the root rep. A node is identified by its
// rep and its father node, and stands for a class: every occurrence of its
// rep whose father node is the node's father. The father node of an
// occurrence is the node of its nearest ancestor occurrence that belongs
// to a class. So FatherNodes(C) is [R under F] and NodeWithFather(C, R under
// F) is C's node, which stands for F/A/R/C and F/B/R/C; FatherNodes(R) is
// [F]; A and B have no node, and NodeWithFather(A, F) is null. A descent
// from the root node, child by child, reaches every node.
//
// Materialise(F, R) makes the node of the class (R, F) at once for all its
// members. The nodes that hung under F below those members now hang under
// the new node: one whose whole class lies there is moved under it with its
// features; one whose class lies there only in part keeps the members that
// stayed, and the others are left without node (or join the node of their
// rep under their new father, where there is one) until a walk makes
// theirs. The classes below the members of one class stand for the same
// sub-assemblies below each member, so only the classes right below the new
// node can move whole. A removal takes occurrences out of their classes and
// destroys a node when its class is empty; an insertion's occurrences join
// the classes that their paths lead to.
//
// Records, occurrences and nodes live in pools, addressed by pointer. The
// tree holds one reference on every rep it shows and links its record of
// the rep into the rep's hook (made by the first observer to show it, freed
// by the last). It owns the nodes: whoever owns the tree is told of each
// node before it goes (VisSGOccurrenceTreeListener), and erases its
// features then.
//
// The observer's FindFatherNodes, FindNodeWithFather and CreateNewNodeForRep
// are FatherNodes, NodeWithFather and Materialise here.
class VisSGOccurrenceTree {
 public:
  friend struct VisSGOccurrenceTreeTestOnlyAccess;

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
    // Whether a rep below them has a node already, which some may join.
    bool _MayJoin = false;
    bool _Committed = false;
  };

  VisSGOccurrenceTree(VisSGObserver& observer, VisSGOccurrenceTreeListener& listener, KELRep& root);
  VisSGOccurrenceTree(const VisSGOccurrenceTree&) = delete;
  VisSGOccurrenceTree& operator=(const VisSGOccurrenceTree&) = delete;
  // Destroys every node, from the bottom up, telling the listener of each.
  ~VisSGOccurrenceTree();

  VisSGOccurrenceNode* RootNode() const { return _Root->_Node; }
  // Appends the distinct father nodes of the rep's occurrences, in the order
  // the occurrences were shown (tree order; an edit's new ones last); the
  // root occurrence has none. Costs one step up per occurrence and level
  // without class.
  void FatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers);
  // The rep's node under `father`, or null. Constant time.
  VisSGOccurrenceNode* NodeWithFather(KELRep& rep, const VisSGOccurrenceNode* father) const;
  // Makes the rep's node under `father` for its whole class (see above);
  // null when the rep has a node there already or no occurrence there. A
  // failed allocation leaves the tree as it was.
  VisSGOccurrenceNode* Materialise(VisSGOccurrenceNode& father, KELRep& rep);

  // Every node once, in depth-first order of their first occurrences.
  std::vector<VisSGOccurrenceNode*> Nodes();

  // The edits of a rep's children, for the rep's record in this tree (see
  // VisSGOccurrenceHook): `reps[0, count)` to be shown at `index` under each
  // occurrence of the rep, and the visible children from `index` to
  // `index + count` hidden. Hide destroys the nodes left without class bottom
  // up, telling the listener of each, and gives up the reps left without
  // occurrence.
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
  void DestroyNode(VisSGMaterialisedNode& node) noexcept;
  VisSGMaterialisedNode* NodeUnder(const VisSGShownRep& shown,
                                   const VisSGOccurrenceNode* father) const;
  VisSGMaterialisedNode& NewNode(VisSGShownRep& shown, VisSGMaterialisedNode* father, void* block);

  // The members of the class (rep, father) that has no node yet, into
  // _Found.
  void FindMembers(const VisSGShownRep& shown, const VisSGMaterialisedNode& father);
  bool FindMembersBelow(const VisSGShownRep& shown, const VisSGMaterialisedNode& father,
                        std::size_t budget);
  void FindMembersAbove(const VisSGShownRep& shown, const VisSGMaterialisedNode& father);

  // Class membership; each keeps the sons counts above the occurrence.
  static void Join(VisSGOccurrence& occurrence, VisSGMaterialisedNode& node) noexcept;
  static void Leave(VisSGOccurrence& occurrence) noexcept;
  void MoveUnder(VisSGMaterialisedNode& node, VisSGMaterialisedNode& father) noexcept;
  void TakeSons(VisSGMaterialisedNode& node) noexcept;
  void Settle(VisSGOccurrence& occurrence, VisSGMaterialisedNode& father,
              bool fatherHasSons) noexcept;
  void Place(VisSGOccurrence& occurrence, VisSGMaterialisedNode* father) noexcept;

  void Reserve(VisSGOccurrence& occurrence, std::uint32_t more);
  std::uint32_t NextEpoch();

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
  // Scratch of Materialise, kept for its capacity.
  std::vector<VisSGOccurrence*> _Found;
  std::vector<VisSGOccurrence*> _Pending;
  std::vector<VisSGOccurrence*> _MovedSons;
  // Whether an occurrence made since it was last cleared is of a rep that has
  // a node.
  bool _ShownWithNode = false;
  VisSGOccurrence* _Root = nullptr;
  std::uint32_t _Epoch = 0;  // of the nodes' marks
};
