#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "KELRbaStickerHandler.h"
#include "KELRep.h"
#include "ObserverInvariants.h"
#include "RecordingObserver.h"
#include "RoadPlan.h"
#include "StickerModel.h"

class KELBaseUnknown;

// The first tie of the process makes the shared notifier and the tie's meta
// class, which then live as long as the process: this makes them, once,
// before anything counts components.
void MakeTheSharedNotifier();

// The whole road over a real scene built from a plan, next to the reference
// model of the same plan. Each operation is applied to both, then the
// observers are compared with the model and checked for the invariants, and
// every sticker's and rep's references are checked against their holders.
// Finish tears the scene down and checks that every count is back to its
// start and no component is left alive.
class RoadDriver {
 public:
  explicit RoadDriver(const ScenePlan& plan);
  RoadDriver(const RoadDriver&) = delete;
  RoadDriver& operator=(const RoadDriver&) = delete;
  // Tears down what Finish has not.
  ~RoadDriver();

  // One line per fault found after the operation.
  std::vector<std::string> Apply(const OperationPlan& operation);
  // As Apply, with the `failingAllocation`-th allocation of the operation
  // made to fail. When the operation reaches it (`reached`), the faults also
  // say what the failure left lost, leaked or broken; the operation then runs
  // again without failure and must leave what the model says, its node
  // creations and notifications apart (the failed run made some of them).
  std::vector<std::string> ApplyFailing(const OperationPlan& operation, long failingAllocation,
                                        bool& reached);
  std::vector<std::string> Finish();
  const StickerModel& Model() const { return _Model; }
  // How many times an observer's occurrences were checked after a walk
  // from its root.
  int RootWalksChecked() const { return _RootWalksChecked; }

 private:
  // With `failingAllocation` above 0, that allocation of the operation fails.
  void Run(const OperationPlan& operation, long failingAllocation = 0);
  void Notify(KELRep& rep, const OperationPlan& operation);
  KELRepEditResult Edit(KELRep& rep, const OperationPlan& operation);
  bool SharesNoRep() const;
  OperationPlan WithoutDroppedStickers(const OperationPlan& planned) const;
  std::vector<FeatureSnapshot> Prepare(const OperationPlan& operation);
  std::vector<std::string> Conclude(const OperationPlan& operation,
                                    const std::vector<FeatureSnapshot>& before, bool sameCalls);
  std::vector<std::string> Check(const OperationPlan& operation,
                                 const std::vector<FeatureSnapshot>& before, bool sameCalls);
  std::vector<std::string> CheckRepTree(const OperationPlan& operation, int observer);
  // What must hold whatever an operation did or failed to do: references
  // that match what holds them, nothing left alive, the invariants.
  std::vector<std::string> CheckNothingLost() const;
  void CheckStickerReferences(const std::vector<int>& holds, const std::string& when,
                              std::vector<std::string>& faults) const;
  void CheckRepReferences(std::vector<std::string>& faults) const;
  void CheckComponents(std::vector<std::string>& faults) const;
  void CheckNodesFound(std::vector<std::string>& faults) const;
  // The driver's stickers call back into the module when they are destroyed
  // while an operation runs.
  void StickerDestroyed(int sticker);
  void CallBack(const OperationPlan& operation);
  struct RunningOperation {
    RunningOperation(const OperationPlan*& running, const OperationPlan& operation)
        : _Slot(running) {
      _Slot = &operation;
    }
    ~RunningOperation() { _Slot = nullptr; }
    const OperationPlan*& _Slot;
  };
  // Live list containers other than those the features on the nodes hold.
  int ListsOutsideFeatures() const;
  void TearDown();

  // The observers' answers during one operation.
  struct Script {
    FatherScript fathers = FatherScript::Tree;
    unsigned int creationFailures = 0;  // bit k: the k-th creation call fails
    int creationCalls = 0;              // over all observers
  };
  void ScriptObserver(RecordingObserver& observer, unsigned int createdNodeFlags);

  ScenePlan _Plan;
  StickerModel _Model;
  KELRbaStickerHandler _Handler;
  Script _Script;
  int _ComponentsBefore;
  int _SceneComponents = 0;                // the stickers, and the reps with their facets
  std::vector<KELBaseUnknown*> _Stickers;  // one reference each until dropped
  std::vector<KELRep*> _Reps;              // one reference each
  std::unordered_map<const KELRep*, int> _RepIndex;
  std::vector<std::unique_ptr<RecordingObserver>> _Observers;
  std::vector<std::string> _RoadFaults;  // seen while an operation runs
  bool _NearestFathers = true;           // every father link is the nearest feature above
  int _ListsOutsideFeatures = 0;         // as the operation started
  // The stickers whose reference the driver let go, and those destroyed.
  std::vector<bool> _Dropped, _Dead;
  const OperationPlan* _Running = nullptr;      // while an operation runs
  bool _NestedUpdates = false;                  // a callback ran an update inside it
  std::optional<KELRepEditResult> _EditResult;  // of the operation's edit
  int _RootWalksChecked = 0;
};
