#include "RoadDriver.h"

#include <algorithm>
#include <list>
#include <new>

#include "AllocationFailureHook.h"
#include "CountingSticker.h"
#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "KEL3DCustomRep.h"
#include "KELAllocationFaults.h"
#include "KELContractBreaks.h"
#include "KELIRbaObserverNotifier.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELLiveTies.h"
#include "KELSurfacicRep.h"
#include "ModelComparison.h"
#include "ObserverInvariants.h"
#include "ReentrantSticker.h"
#include "RepTreeChecks.h"
#include "StickerFeatureAt.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

int referencesOf(KELBaseUnknown* component) {
  component->AddRef();
  return static_cast<int>(component->Release());
}

KELRep* newRep(RepClass repClass) {
  switch (repClass) {
    case RepClass::Bag:
      return new KEL3DBagRep;
    case RepClass::Surfacic:
      return new KELSurfacicRep;
    case RepClass::Custom:
      return new KEL3DCustomRep;
    case RepClass::Plain:
      break;
  }
  return new KELRep;
}

void add(std::vector<std::string>& faults, const std::vector<std::string>& more) {
  faults.insert(faults.end(), more.begin(), more.end());
}

KELListPtrKELBaseUnknown* newList(const PlannedList& planned,
                                  const std::vector<KELBaseUnknown*>& pool) {
  auto* list = new KELListPtrKELBaseUnknown(0);
  for (int sticker : planned) list->Append(sticker < 0 ? nullptr : pool[sticker]);
  return list;
}

// The rep's KELIRbaObserverNotifier with a reference, or null.
KELIRbaObserverNotifier* notifierOf(KELRep& rep) {
  void* answered = nullptr;
  rep.QueryInterface(IID_KELIRbaObserverNotifier, &answered);
  return static_cast<KELIRbaObserverNotifier*>(static_cast<KELBaseUnknown*>(answered));
}

struct TieRelease {
  void operator()(KELIRbaObserverNotifier* tie) const { tie->Release(); }
};
using TieReference = std::unique_ptr<KELIRbaObserverNotifier, TieRelease>;

// Sets the rep's sticker source up as planned, from a clean start.
void fillStickerSource(KELRep& rep, const StickerPlan& stickers,
                       const std::vector<KELBaseUnknown*>& pool) {
  KELRepStickerSource& source = rep.GetStickerSource();
  source.Clear();
  // The source copies each list with references of its own.
  const auto give = [&pool](const std::optional<PlannedList>& planned, auto&& set) {
    KELListPtrKELBaseUnknown* list = planned ? newList(*planned, pool) : nullptr;
    set(list);
    delete list;
  };
  if (stickers.answersObject)
    give(stickers.objectStickers, [&source](auto* list) { source.SetObjectStickers(list); });
  if (stickers.answersGeometry) {
    for (std::size_t face = 0; face < stickers.faces.size(); ++face)
      give(stickers.faces[face],
           [&source, face](auto* list) { source.SetFaceStickers(static_cast<int>(face), list); });
    source.SetFaceCount(stickers.faceCount);
  }
}

}  // namespace

void MakeTheSharedNotifier() {
  static const bool made = [] {
    KELRep* rep = new KEL3DBagRep;
    void* tie = nullptr;
    rep->QueryInterface(IID_KELIRbaObserverNotifier, &tie);
    if (tie) static_cast<KELBaseUnknown*>(tie)->Release();
    rep->Release();
    return true;
  }();
  (void)made;
}

RoadDriver::RoadDriver(const ScenePlan& plan) : _Plan(plan), _Model(plan) {
  MakeTheSharedNotifier();
  _ComponentsBefore = KELLiveComponentCount();
  for (int sticker = 0; sticker < plan.stickerCount; ++sticker)
    _Stickers.push_back(new ReentrantSticker("s" + std::to_string(sticker),
                                             [this, sticker] { StickerDestroyed(sticker); }));
  _Dropped.assign(_Stickers.size(), false);
  _Dead.assign(_Stickers.size(), false);
  for (std::size_t rep = 0; rep < plan.reps.size(); ++rep) {
    _Reps.push_back(newRep(plan.reps[rep].repClass));
    _RepIndex[_Reps.back()] = static_cast<int>(rep);
  }
  for (std::size_t rep = 0; rep < plan.reps.size(); ++rep) {
    for (int child : plan.reps[rep].children)
      _Reps[rep]->AddChild(child < 0 ? nullptr : _Reps[child]);
    fillStickerSource(*_Reps[rep], plan.reps[rep].stickers, _Stickers);
  }
  for (const ObserverPlan& observer : plan.observers) {
    _Observers.push_back(std::make_unique<RecordingObserver>(*_Reps[observer.root]));
    ScriptObserver(*_Observers.back(), observer.createdNodeFlags);
    _Observers.back()->RegisterHandler(KELRbaStickerFeature::FeatureId, &_Handler);
  }
  _SceneComponents = KELLiveComponentCount() - _ComponentsBefore;
  _NearestFathers = SharesNoRep();
}

// A rep with two occurrences in an observer can have a node that no walk
// reaches (its father node is found for the other one), whose link then
// goes stale when a feature appears between.
bool RoadDriver::SharesNoRep() const {
  for (const StickerModel::Observer& observer : _Model.Observers())
    for (const std::vector<int>& occurrences : observer.occurrencesOfRep)
      if (occurrences.size() > 1) return false;
  return true;
}

RoadDriver::~RoadDriver() { TearDown(); }

// The observer answers as its occurrence tree does, except where the script
// of the operation says otherwise.
void RoadDriver::ScriptObserver(RecordingObserver& observer, unsigned int createdNodeFlags) {
  observer.createdNodeFlags = createdNodeFlags;
  observer.scriptedFathers = [this, &observer](KELRep& rep,
                                               std::list<VisSGOccurrenceNode*>& fathers) {
    if (_Script.fathers == FatherScript::Empty) return;
    observer.OwnFindFatherNodes(rep, fathers);
    if (_Script.fathers == FatherScript::NullsAround) {
      fathers.push_front(nullptr);
      fathers.push_back(nullptr);
    }
  };
  observer.scriptedCreation = [this, &observer](VisSGOccurrenceNode& father,
                                                KELRep& rep) -> VisSGOccurrenceNode* {
    const int call = _Script.creationCalls++;
    if (call < 32 && ((_Script.creationFailures >> call) & 1u)) return nullptr;
    return observer.OwnCreateNewNodeForRep(father, rep, nullptr);
  };
}

std::vector<std::string> RoadDriver::Apply(const OperationPlan& planned) {
  const OperationPlan operation = WithoutDroppedStickers(planned);
  if (operation.failingAllocation > 0) {
    bool reached = false;
    return ApplyFailing(operation, operation.failingAllocation, reached);
  }
  const std::vector<FeatureSnapshot> before = Prepare(operation);
  Run(operation);
  return Conclude(operation, before, true);
}

std::vector<std::string> RoadDriver::ApplyFailing(const OperationPlan& planned,
                                                  long failingAllocation, bool& reached) {
  const OperationPlan operation = WithoutDroppedStickers(planned);
  const std::vector<FeatureSnapshot> before = Prepare(operation);
  try {
    Run(operation, failingAllocation);
  } catch (const std::bad_alloc&) {
  }
  reached = AllocationFailureReached();
  if (!reached) return Conclude(operation, before, true);
  // An edit that returned is whole: the failure came in a callback from it
  // (a sticker's destructor), which lets nothing out.
  if (_EditResult) return Conclude(operation, before, false);
  std::vector<std::string> faults;
  for (const std::string& fault : CheckNothingLost())
    faults.push_back("after the failure: " + fault);
  _Script = {operation.fathers, operation.creationFailures, 0};
  Run(operation);
  for (const std::string& fault : Conclude(operation, before, false))
    faults.push_back("after a clean run: " + fault);
  return faults;
}

// The driver holds no reference on a sticker it dropped, so it cannot hand
// one out again: a null takes its place, for the model as for the scene.
OperationPlan RoadDriver::WithoutDroppedStickers(const OperationPlan& planned) const {
  OperationPlan operation = planned;
  const auto replace = [this](std::optional<PlannedList>& list) {
    if (list)
      for (int& sticker : *list)
        if (sticker >= 0 && _Dropped[sticker]) sticker = -1;
  };
  replace(operation.stickers.objectStickers);
  for (std::optional<PlannedList>& face : operation.stickers.faces) replace(face);
  // A move is two edits: an allocation that fails in the insertion leaves
  // the removal done, which a failed operation may not; each edit alone is
  // swept with its failures.
  if (operation.kind == OperationPlan::Kind::MoveChild) operation.failingAllocation = 0;
  return operation;
}

std::vector<FeatureSnapshot> RoadDriver::Prepare(const OperationPlan& operation) {
  for (auto& observer : _Observers) {
    observer->creations.clear();
    observer->lookedUpFathers.clear();
    observer->ClearUpdateNotifications();
  }
  std::vector<FeatureSnapshot> before;
  for (auto& observer : _Observers) before.push_back(SnapshotFeatures(*observer));
  _RoadFaults.clear();
  _NestedUpdates = false;
  _EditResult.reset();
  _Script = {operation.fathers, operation.creationFailures, 0};
  return before;
}

std::vector<std::string> RoadDriver::Conclude(const OperationPlan& operation,
                                              const std::vector<FeatureSnapshot>& before,
                                              bool sameCalls) {
  _Script = {};
  _Model.Apply(operation);
  // So can an update that stops at a node, or a fatherless step: from then
  // on, links need only lead upwards.
  for (const StickerModel::Observer& observer : _Model.Observers())
    if (!observer.stops.empty()) _NearestFathers = false;
  if (operation.fathers == FatherScript::Empty) _NearestFathers = false;
  if (!SharesNoRep()) _NearestFathers = false;
  return Check(operation, before, sameCalls && !_NestedUpdates);
}

void RoadDriver::Run(const OperationPlan& operation, long failingAllocation) {
  using Kind = OperationPlan::Kind;
  KELRep& rep = *_Reps[operation.rep];
  RecordingObserver& observer = *_Observers[operation.observer];
  VisSGOccurrenceUpdateContext context;
  context._Observer = &observer;
  // The node that the model picks, found as the model finds it, for the
  // operations on a node (a failed walk may have made nodes since).
  VisSGOccurrenceNode* picked = observer.GetRootNode();
  if (operation.kind == Kind::Erase || operation.kind == Kind::SetFlags ||
      operation.kind == Kind::Materialise) {
    const std::vector<int> modelNodes = _Model.Nodes(operation.observer);
    picked = RealNodes(_Model, operation.observer, observer,
                       _Reps)[modelNodes[operation.node % modelNodes.size()]];
    if (!picked) {
      _RoadFaults.push_back("the operation's node is not found where the model has it");
      return;
    }
  }
  VisSGOccurrenceNode& node = *picked;
  if (operation.kind == Kind::ChangeStickers || operation.kind == Kind::ChangeAndNotify)
    fillStickerSource(rep, operation.stickers, _Stickers);
  _ListsOutsideFeatures = ListsOutsideFeatures();
  // A sticker that dies from here on calls back into the module, which
  // finds the rep's source as it will stay.
  const RunningOperation running(_Running, operation);
  // Counted from here: the driver's own preparations never fail.
  const ScopedAllocationFailure failure(failingAllocation);
  switch (operation.kind) {
    case Kind::ChangeStickers:
      break;
    case Kind::DropSticker:
      if (!_Dropped[operation.sticker]) {
        _Dropped[operation.sticker] = true;
        _Stickers[operation.sticker]->Release();
      }
      break;
    case Kind::Notify:
    case Kind::ChangeAndNotify:
      Notify(rep, operation);
      break;
    case Kind::Update:
      _Handler.UpdateFeature(context, rep);
      break;
    case Kind::Erase:
      _Handler.EraseFeature(context, node);
      break;
    case Kind::SetFlags:
      node._StateFlags = operation.flags;
      break;
    case Kind::Materialise:
      // The platform's own node creation, which the script does not touch.
      if (VisSGOccurrenceNode* made = observer.OwnCreateNewNodeForRep(node, rep, &context))
        made->_StateFlags = operation.flags;
      break;
    case Kind::InsertChild:
    case Kind::RemoveChild:
    case Kind::MoveChild:
      _EditResult = Edit(rep, operation);
      break;
  }
}

// Positions as the model takes them; a move inserts what it removed.
KELRepEditResult RoadDriver::Edit(KELRep& rep, const OperationPlan& operation) {
  using Kind = OperationPlan::Kind;
  const KELRepChildren* children = rep.GetChildren();
  const unsigned count = children ? static_cast<unsigned>(children->_Count) : 0;
  if (operation.kind == Kind::InsertChild)
    return rep.InsertChild(static_cast<int>(operation.index % (count + 1)),
                           operation.child < 0 ? nullptr : _Reps[operation.child]);
  const int index = count ? static_cast<int>(operation.index % count) : 0;
  KELRep* const moved = count ? children->_Reps[index] : nullptr;
  const KELRepEditResult removed = rep.RemoveChild(index);
  if (operation.kind == Kind::RemoveChild || removed != KELRepEditResult::Done) return removed;
  KELRep& to = *_Reps[operation.child];
  const KELRepChildren* toChildren = to.GetChildren();
  const unsigned toCount = toChildren ? static_cast<unsigned>(toChildren->_Count) : 0;
  return to.InsertChild(static_cast<int>(operation.toIndex % (toCount + 1)), moved);
}

// The road as a component that changed the rep's stickers takes it: the
// rep's KELIRbaObserverNotifier, NotifyObservers, Release.
void RoadDriver::Notify(KELRep& rep, const OperationPlan& operation) {
  if (operation.allocationFailureAfter >= 0)
    KELScheduleAllocationFailure(operation.allocationFailureAfter, 1, KELAllocator::Component);
  // Released also when an allocation fails on the way.
  const TieReference held(operation.holdTie ? notifierOf(rep) : nullptr);
  const TieReference notifier(notifierOf(rep));
  KELCancelAllocationFailure();
  if (held && notifier != held) _RoadFaults.push_back("a second request built another tie");
  if (notifier) notifier->NotifyObservers();
}

std::vector<std::string> RoadDriver::Check(const OperationPlan& operation,
                                           const std::vector<FeatureSnapshot>& before,
                                           bool sameCalls) {
  std::vector<std::string> faults = _RoadFaults;
  static const KELRepEditResult kAnswers[] = {KELRepEditResult::Done, KELRepEditResult::OutOfRange,
                                              KELRepEditResult::Cycle};
  if (_EditResult && *_EditResult != kAnswers[static_cast<int>(_Model.LastEdit())])
    faults.push_back("the edit answered " + std::to_string(static_cast<int>(*_EditResult)) +
                     ", expected " + std::to_string(static_cast<int>(_Model.LastEdit())));
  const auto add = [&faults](std::vector<std::string> more) {
    faults.insert(faults.end(), more.begin(), more.end());
  };
  const RoadObjects objects{_Reps, _Stickers};
  for (std::size_t index = 0; index < _Observers.size(); ++index) {
    std::vector<NodeCreation> creations;
    for (const RecordingObserver::Creation& creation : _Observers[index]->creations)
      creations.push_back({creation.father, creation.rep, creation.result});
    add(CompareWithModel(_Model, static_cast<int>(index), *_Observers[index],
                         sameCalls ? &creations : nullptr, objects));
    add(CheckObserverInvariants(*_Observers[index], _NearestFathers));
    add(CheckRepTree(operation, static_cast<int>(index)));
    const std::vector<VisSGOccurrenceNode*> nodes =
        RealNodes(_Model, static_cast<int>(index), *_Observers[index], _Reps);
    const StickerModel::Observer& expected = _Model.Observers()[index];
    const auto real = [&nodes](const std::vector<int>& modelNodes) {
      std::vector<const VisSGOccurrenceNode*> found;
      for (int node : modelNodes) found.push_back(nodes[node]);
      return found;
    };
    add(CheckNothingChangedBelowStops(*_Observers[index], before[index], real(expected.stops),
                                      real(expected.reached)));
  }
  CheckStickerReferences(_Model.StickerHolds(true), "", faults);
  CheckRepReferences(faults);
  CheckComponents(faults);
  CheckNodesFound(faults);
  return faults;
}

// The statements that the rep tree alone gives: the nodes that a descent
// finds after any operation; after a walk from the observer's root that
// nothing scripted, failed or stopped, what each occurrence reads (through
// the descent, so only where it holds).
std::vector<std::string> RoadDriver::CheckRepTree(const OperationPlan& operation, int observer) {
  using Kind = OperationPlan::Kind;
  const RepTreeScene scene{_Reps, _RepIndex, _Stickers, _Model.Reps()};
  const int root = _Plan.observers[observer].root;
  std::vector<std::string> faults = CheckNodesByDescent(*_Observers[observer], root, scene);
  const bool notified =
      (operation.kind == Kind::Notify || operation.kind == Kind::ChangeAndNotify) &&
      _Plan.reps[root].repClass != RepClass::Plain && operation.allocationFailureAfter < 0;
  const bool updated = operation.kind == Kind::Update && operation.observer == observer;
  const bool clean = operation.fathers == FatherScript::Tree && operation.creationFailures == 0 &&
                     operation.failingAllocation == 0;
  if (!faults.empty() || operation.rep != root || !(notified || updated) || !clean) return faults;
  for (const VisSGOccurrenceNode* node : _Observers[observer]->GetNodes())
    if (node->_StateFlags & VisSGOccurrenceNode::kDoNotDescend) return faults;
  ++_RootWalksChecked;
  add(faults, CheckStacksByPath(*_Observers[observer], root, scene));
  add(faults, CheckSameAsFreshObserver(*_Observers[observer], root, scene, _Handler));
  return faults;
}

// Each node is the one that its rep answers under its father, which no other
// node of the rep shares.
void RoadDriver::CheckNodesFound(std::vector<std::string>& faults) const {
  for (std::size_t index = 0; index < _Observers.size(); ++index)
    for (std::size_t rep = 0; rep < _Reps.size(); ++rep)
      for (VisSGOccurrenceNode* node : NodesListedFor(*_Reps[rep], *_Observers[index]))
        if (node->_Parent &&
            _Observers[index]->OwnFindNodeWithFather(*_Reps[rep], node->_Parent) != node)
          faults.push_back("observer " + std::to_string(index) + ": a node of rep " +
                           std::to_string(rep) + " is not the one found under its father");
}

std::vector<std::string> RoadDriver::CheckNothingLost() const {
  std::vector<std::string> faults;
  // Each sticker: held by the sources (the operation may have changed one
  // before it failed), and by the features that the nodes hold now,
  // whatever the failure left of them.
  std::vector<int> holds(_Stickers.size(), 0);
  for (std::size_t sticker = 0; sticker < _Stickers.size(); ++sticker)
    if (!_Dead[sticker])
      for (KELRep* rep : _Reps) holds[sticker] += rep->GetStickerSource().Holds(_Stickers[sticker]);
  for (std::size_t index = 0; index < _Observers.size(); ++index)
    add(faults, CheckNodesByDescent(*_Observers[index], _Plan.observers[index].root,
                                    {_Reps, _RepIndex, _Stickers, _Model.Reps()}));
  for (const auto& observer : _Observers) {
    add(faults, CheckObserverInvariants(*observer, false));
    for (const VisSGOccurrenceNode* node : observer->GetNodes())
      if (KELRbaStickerFeature* feature = StickerFeatureAt(node))
        for (KELListPtrKELBaseUnknown* list : {feature->GetStickers(), feature->GetFaceStickers()})
          if (list) {
            for (int position = 1; position <= list->Size(); ++position)
              for (std::size_t sticker = 0; sticker < _Stickers.size(); ++sticker)
                holds[sticker] += (*list)[position] == _Stickers[sticker];
            DisposeOfStickerList(list);
          }
  }
  CheckStickerReferences(holds, "", faults);
  CheckRepReferences(faults);
  CheckComponents(faults);
  // The sources' lists, and those that the features hold now.
  const int lists = ListsOutsideFeatures();
  if (lists != _ListsOutsideFeatures)
    faults.push_back(std::to_string(lists - _ListsOutsideFeatures) +
                     " list containers alive that nothing holds");
  return faults;
}

void RoadDriver::StickerDestroyed(int sticker) {
  _Dead[sticker] = true;
  if (!_Running) return;
  // What the callback does may fail like the operation around it; a
  // destructor lets nothing out.
  try {
    CallBack(*_Running);
  } catch (const std::bad_alloc&) {
  }
}

// As a sticker of another module might when it goes: read a stack, set a
// feature to what it holds, and, inside an update of a rep, run that update
// again, which leaves what the outer one will.
void RoadDriver::CallBack(const OperationPlan& operation) {
  using Kind = OperationPlan::Kind;
  RecordingObserver& observer = *_Observers[operation.observer];
  std::vector<KELRbaStickerFeature*> features;
  for (VisSGOccurrenceNode* node : observer.GetNodes())
    if (KELRbaStickerFeature* feature = StickerFeatureAt(node)) features.push_back(feature);
  if (!features.empty()) {
    const HeldStickerList stack(new KELListPtrKELBaseUnknown(0));
    features.front()->GetStack(stack.get());
    const HeldStickerList faces(features.back()->GetFaceStickers());
    features.back()->SetFaceStickers(faces.get());
  }
  // Inside a notification or an edit the scene graph knows that it calls
  // out: an edit from here is refused, counted, and changes nothing.
  const bool notifying = operation.kind == Kind::Notify || operation.kind == Kind::ChangeAndNotify;
  const bool editing = operation.kind == Kind::InsertChild || operation.kind == Kind::RemoveChild ||
                       operation.kind == Kind::MoveChild;
  if (notifying || editing) {
    int& breaks = KELRecordedContractBreaks()._EditsDuringCallbacks;
    const int breaksBefore = breaks;
    if (_Reps[operation.rep]->AddChild(nullptr) != KELRepEditResult::Refused ||
        breaks != breaksBefore + 1)
      _RoadFaults.push_back("an edit from a sticker's destructor was not refused");
    breaks = breaksBefore;
  }
  const bool updating = operation.kind == Kind::Update || notifying;
  // Failing creations are counted over the operation: a nested walk would
  // shift them.
  if (!updating || operation.creationFailures != 0) return;
  _NestedUpdates = true;
  VisSGOccurrenceUpdateContext context;
  context._Observer = &observer;
  _Handler.UpdateFeature(context, *_Reps[operation.rep]);
}

int RoadDriver::ListsOutsideFeatures() const {
  int lists = KELLiveListCount();
  for (const auto& observer : _Observers) lists -= HeldStickerLists(*observer);
  return lists;
}

void RoadDriver::CheckStickerReferences(const std::vector<int>& holds, const std::string& when,
                                        std::vector<std::string>& faults) const {
  // Each sticker: the driver's reference, and one per place that holds it.
  for (std::size_t sticker = 0; sticker < _Stickers.size(); ++sticker) {
    if (_Dead[sticker]) {
      if (holds[sticker] != 0)
        faults.push_back(when + "sticker " + std::to_string(sticker) + " destroyed while held");
      continue;
    }
    const int expected = holds[sticker] + (_Dropped[sticker] ? 0 : 1);
    const int references = referencesOf(_Stickers[sticker]);
    if (references != expected)
      faults.push_back(when + "sticker " + std::to_string(sticker) + ": " +
                       std::to_string(references) + " references, expected " +
                       std::to_string(expected));
  }
}

void RoadDriver::CheckRepReferences(std::vector<std::string>& faults) const {
  // Each rep: the driver's reference, its parents' and one per observer that shows it.
  std::vector<int> repHolds(_Reps.size(), 1);
  for (const RepPlan& rep : _Model.Reps())
    for (int child : rep.children)
      if (child >= 0) ++repHolds[child];
  for (const StickerModel::Observer& observer : _Model.Observers())
    for (std::size_t rep = 0; rep < _Reps.size(); ++rep)
      if (!observer.occurrencesOfRep[rep].empty()) ++repHolds[rep];
  for (std::size_t rep = 0; rep < _Reps.size(); ++rep) {
    const int references = referencesOf(_Reps[rep]);
    if (references != repHolds[rep])
      faults.push_back("rep " + std::to_string(rep) + ": " + std::to_string(references) +
                       " references, expected " + std::to_string(repHolds[rep]));
  }
}

void RoadDriver::CheckComponents(std::vector<std::string>& faults) const {
  // Ties live only as long as a call of the road.
  const int alive = KELLiveComponentCount() - _ComponentsBefore;
  const int expected =
      _SceneComponents - static_cast<int>(std::count(_Dead.begin(), _Dead.end(), true));
  if (alive != expected)
    faults.push_back(std::to_string(alive) + " components alive, expected " +
                     std::to_string(expected));
  if (KELLiveTieCount() != 0)
    faults.push_back(std::to_string(KELLiveTieCount()) + " ties left alive");
}

std::vector<std::string> RoadDriver::Finish() {
  std::vector<std::string> faults;
  // Observers erase their features through the handler as they go.
  _Observers.clear();
  CheckStickerReferences(_Model.StickerHolds(false), "without observers: ", faults);
  for (KELRep* rep : _Reps) rep->Release();
  _Reps.clear();
  CheckStickerReferences(std::vector<int>(_Stickers.size(), 0), "without reps: ", faults);
  TearDown();
  const int alive = KELLiveComponentCount() - _ComponentsBefore;
  if (alive != 0) faults.push_back(std::to_string(alive) + " components left alive");
  return faults;
}

// Observers first (they erase their features), then the reps (they release
// their children and their sources' stickers), then the stickers.
void RoadDriver::TearDown() {
  _Observers.clear();
  for (KELRep* rep : _Reps) rep->Release();
  _Reps.clear();
  for (std::size_t sticker = 0; sticker < _Stickers.size(); ++sticker)
    if (!_Dropped[sticker]) _Stickers[sticker]->Release();
  _Stickers.clear();
}
