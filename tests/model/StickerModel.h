#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "RoadPlan.h"

// The reference model of the whole road: what every observer's occurrence
// tree must hold after each operation of a plan. It is written from the
// outcome that each update must leave, and keeps its own copy of the
// occurrence trees; it calls nothing of the module or of the platform.
//
// Occurrences are the rep tree unfolded from an observer's root, one per
// path, children in order up to the first null child. A node is a (rep,
// father node) pair and stands for a class of occurrences: those of its rep
// whose father node is its father. An occurrence's father node is the node
// of its nearest ancestor occurrence that belongs to a class, so the classes
// follow from the nodes alone, by a descent from the root occurrence; the
// model keeps the nodes and works the classes out each time. A rep's father
// nodes come in the order its occurrences were shown, its nodes in the order
// they were made. A node is made only where the rep has none under that
// father and one of its occurrences has that father node; it takes its whole
// class at once, and the nodes under the same father whose members all lie
// below its members become its sons, keeping all else. An edit's new
// occurrences join the classes the descent gives them, and a node goes when
// its class is empty. platform/scenegraph/VisSGOccurrenceTree.h works an
// example through.
class StickerModel {
 public:
  struct Feature {
    std::optional<PlannedList> objectStickers;
    std::optional<PlannedList> faceStickers;
    int father = -1;  // feature index, or -1
    int node = -1;    // where it is attached; -1 once erased
  };

  struct Occurrence {
    int rep = 0;
    int parent = -1;  // occurrence index; -1 at the root
  };

  // Nodes keep their index from creation on: it is their creation order.
  struct Node {
    int rep = 0;
    int father = -1;  // node index; -1 for the root node
    unsigned int flags = 0;
    int feature = -1;
    bool alive = true;
  };

  struct Creation {
    int father;  // node index
    int rep;
    int result;  // the new node, or -1
  };

  // Each occurrence's father node and node by the descent from the root,
  // -1 where there is none.
  struct Classes {
    std::vector<int> father;
    std::vector<int> node;
  };

  struct Observer {
    std::vector<Occurrence> occurrences;  // parents before their children
    // By rep, in the order they were shown: tree order at first; an edit
    // drops those it removes and appends those it adds, below each
    // occurrence of the edited rep in turn, each subtree in tree order.
    std::vector<std::vector<int>> occurrencesOfRep;
    std::vector<Node> nodes;                            // the root node first
    std::map<std::pair<int, int>, int> nodeWithFather;  // (rep, father) to live node
    unsigned int createdNodeFlags = 0;
    // Of the current operation.
    std::vector<Creation> creations;
    std::vector<int> notifications;  // nodes, flag 64 each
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
  // The observer's live nodes, in the order they were made.
  std::vector<int> Nodes(int observer) const;
  // By rep, its live nodes in the order they were made: its payloads.
  std::vector<std::vector<int>> Payloads(int observer) const;
  // What GetStack of the feature must append: its object stickers from last
  // to first, then its father's, up to the root; nulls skipped.
  PlannedList Stack(int feature) const;
  // The references on each sticker that the reps' sources, and the features
  // too if asked, hold, by sticker index.
  std::vector<int> StickerHolds(bool withFeatures) const;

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
  Classes Classify(int observer) const;
  int NodeWithFather(int observer, int rep, int father) const;
  int Materialise(int observer, int father, int rep, unsigned int flags);
  void DestroyNodesWithoutClass(int observer);
  int CreateNewNodeForRep(int observer, int father, int rep);
  int FeatureAtOrAbove(int observer, int node) const;
  void EraseFeature(int observer, int node);
  void Attach(int observer, int node, const std::optional<PlannedList>& objectStickers,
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
