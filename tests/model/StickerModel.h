#pragma once

#include <optional>
#include <vector>

#include "RoadPlan.h"

// The reference model of the whole road: what every observer's occurrence
// tree must hold after each operation of a plan. It is written from the
// outcome that each update must leave, and keeps its own copy of the
// occurrence trees; it calls nothing of the module or of the platform.
//
// Occurrences are the rep tree unfolded from an observer's root, in depth-
// first order, children in order up to the first null child. An occurrence
// may carry a node; a node's father is the node of the nearest ancestor
// occurrence that carries one. The observer's queries follow the order of
// occurrences: the father nodes of a rep are the distinct fathers of its
// occurrences, its node under a father is the one occurrence with a node
// there, and a new node goes, only while the rep has no node there, to an
// occurrence without node right below the father (among its first 64
// children), else to the first occurrence without one there. A node made
// between a node and its father takes it as a son, unless the son's rep has
// another occurrence there without node: a node stands for every occurrence
// of its rep under its father, so the son and what lies below it change
// places with what lies below that occurrence, and the nodes that hung
// there under the father are taken as sons by the same rule.
class StickerModel {
 public:
  struct Feature {
    std::optional<PlannedList> objectStickers;
    std::optional<PlannedList> faceStickers;
    int father = -1;      // feature index, or -1
    int occurrence = -1;  // where it is attached; -1 once erased
  };

  struct Occurrence {
    int rep = 0;
    int parent = -1;  // occurrence index; -1 at the root
    bool hasNode = false;
    unsigned int flags = 0;
    int feature = -1;
  };

  struct Creation {
    int father;  // occurrence of the father node
    int rep;
    int result;  // occurrence of the new node, or -1
  };

  struct Observer {
    std::vector<Occurrence> occurrences;
    // By rep, in the order they were shown: tree order at first; an edit
    // drops those it removes and appends those it adds, below each
    // occurrence of the edited rep in turn, each subtree in tree order.
    std::vector<std::vector<int>> occurrencesOfRep;
    std::vector<std::vector<int>> payloads;  // by rep, in order of node creation
    unsigned int createdNodeFlags = 0;
    // Of the current operation.
    std::vector<Creation> creations;
    std::vector<int> notifications;  // occurrences, flag 64 each
    std::vector<int> reached;        // nodes that a step found or made
    std::vector<int> stops;          // nodes at which a step stopped for bit 0
  };

  // What the walks of all operations so far did, to tell how much of the
  // road a run reached.
  struct Counts {
    long long steps = 0, refreshed = 0, created = 0, unplaced = 0, erased = 0, nodesMade = 0,
              creationsFailed = 0, notifications = 0, stopped = 0;
  };

  explicit StickerModel(const ScenePlan& plan);

  // Applies one operation; the observers' creations and notifications are
  // those of this operation only.
  void Apply(const OperationPlan& operation);

  const std::vector<Observer>& Observers() const { return _Observers; }
  const std::vector<RepPlan>& Reps() const { return _Reps; }
  // What the last edit answered.
  EditOutcome LastEdit() const { return _LastEdit; }
  const std::vector<Feature>& Features() const { return _Features; }
  const Counts& WalkCounts() const { return _Counts; }
  // The occurrences that carry a node, in tree order: the observer's nodes.
  std::vector<int> Nodes(int observer) const;
  // The occurrence whose node is the father of `occurrence`'s node or
  // position, or -1.
  int FatherNode(int observer, int occurrence) const;
  // What GetStack of the feature must append: its object stickers from last
  // to first, then its father's, up to the root; nulls skipped.
  PlannedList Stack(int feature) const;
  // The references on each sticker that the reps' sources, and the features
  // too if asked, hold, by sticker index.
  std::vector<int> StickerHolds(bool withFeatures) const;

  // What gathering the rep's stickers yields.
  static std::optional<PlannedList> ObjectOutcome(const StickerPlan& stickers);
  static std::optional<PlannedList> FaceOutcome(const StickerPlan& stickers);

 private:
  void UpdateFeature(int observer, int rep);
  void Step(int observer, int rep, int father);
  void NotifyObservers(int rep, int allocationFailureAfter, bool holdTie);
  EditOutcome Insert(int father, int index, int child);
  EditOutcome Remove(int father, int index, int* removed);
  bool Reaches(int from, int target) const;
  // Every observer follows the edit of `father`'s children from `before`
  // to the children it has now: old child `j` became `newIndex[j]` (-1
  // when it went).
  void Follow(int father, const std::vector<int>& before, const std::vector<int>& newIndex);
  void Follow(int observer, int father, const std::vector<int>& before,
              const std::vector<int>& newIndex);
  int NodeWithFather(const Observer& observer, int rep, int father) const;
  // The occurrence that a node of `rep` under `father` goes to, or -1.
  int WithoutNodeUnder(int observer, int father, int rep) const;
  int Materialise(int observer, int father, int rep, unsigned int flags);
  static std::vector<int> Children(const Observer& observer, int occurrence);
  static bool IsBelow(const Observer& observer, int occurrence, int ancestor);
  void SwapNodes(Observer& observer, int first, int second);
  void KeepUnderFather(int observer, int father, int top);
  int CreateNewNodeForRep(int observer, int father, int rep);
  int FeatureAtOrAbove(int observer, int occurrence) const;
  void EraseFeature(int observer, int occurrence);
  void Attach(int observer, int occurrence, const std::optional<PlannedList>& objectStickers,
              const std::optional<PlannedList>& faceStickers, int father);

  int _StickerCount;
  std::vector<RepPlan> _Reps;
  std::vector<Observer> _Observers;
  // By rep: the observers that show it, in the order its hook lists them.
  std::vector<std::vector<int>> _HookOrder;
  std::vector<Feature> _Features;
  EditOutcome _LastEdit = EditOutcome::Done;
  // Of the current operation.
  FatherScript _Fathers = FatherScript::Tree;
  unsigned int _CreationFailures = 0;
  int _CreationCalls = 0;
  Counts _Counts;
};
