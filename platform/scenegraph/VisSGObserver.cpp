/*
 * Keeps one view's occurrence tree and tells feature handlers about its nodes as they come, change
 * and go. Five operations test for a script first and otherwise run their Unscripted counterparts,
 * which work on the tree, the handler table or the notification list. Handlers sit in a table of
 * slots with a bit mask beside it, and the loops over handlers follow the mask. Calls to handlers
 * run inside a VisSGCallbackScope, so reps refuse edits until they return.
 */
#include "VisSGObserver.h"

#include "KELContractBreaks.h"
#include "VisSGCallbackScope.h"
#include "VisSGObserverScript.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOccurrenceTree.h"
#include "VisSGOccurrenceUpdateData.h"
#include "VisSGOperationContext.h"

// _Tree is the last member declared, so the handler table and _Disposal are already built when the
// tree receives them.
VisSGObserver::VisSGObserver(KELRep& root)
    : _Tree(std::make_unique<VisSGOccurrenceTree>(*this, _Disposal, root)) {}

// The tree goes first, while the handlers are still registered.
VisSGObserver::~VisSGObserver() {
  if (VisSGCallbackScope::AnyOpen())
    ++KELRecordedContractBreaks()._ObserversDestroyedDuringCallbacks;
  // reset() empties _Tree before the tree's destructor runs, so handlers told of the going nodes
  // must not look nodes up through this observer.
  _Tree.reset();
}

namespace {
// The lowest id whose bit is set in `ids`, which has one.
unsigned int lowestId(unsigned int ids) { return static_cast<unsigned int>(__builtin_ctz(ids)); }
}  // namespace

// Allocates nothing: a destructor must not fail.
void VisSGObserver::NodeGoing(VisSGOccurrenceNode& node) {
  const VisSGCallbackScope calling;
  const VisSGOperationContext context{this};
  // The root has no father and skips this round. `ids &= ids - 1` clears the lowest set bit: with
  // handlers 1 and 4 registered, ids goes 18, 16, 0. `ids` is a copy, so a handler must stay
  // registered until the loop ends.
  if (VisSGOccurrenceNode* father = node._Parent)
    for (unsigned int ids = _Registered; ids; ids &= ids - 1)
      _Handlers[lowestId(ids)]->NotifyNodeDestruction(context, *father, node);
  // A second round, so that every handler hears of the node while its features are still in place.
  for (unsigned int ids = _Registered; ids; ids &= ids - 1) {
    const unsigned int id = lowestId(ids);
    // GetFeature takes a flag, not an id: id 4 asks for flag 16.
    if (node.GetFeature(1u << id)) _Handlers[id]->EraseFeature(context, node);
  }
}

// Each operation tests for a script and otherwise runs its own: the walk
// calls them per step, so the test is all they add.
void VisSGObserver::FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) {
  if (_Script)
    _Script->RunFindFatherNodes(*this, rep, fathers);
  else
    UnscriptedFindFatherNodes(rep, fathers);
}

VisSGOccurrenceNode* VisSGObserver::FindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father) {
  if (_Script) return _Script->RunFindNodeWithFather(*this, rep, father);
  return UnscriptedFindNodeWithFather(rep, father);
}

VisSGOccurrenceNode* VisSGObserver::CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                                        const VisSGOperationContext* context) {
  if (_Script) return _Script->RunCreateNewNodeForRep(*this, father, rep, context);
  return UnscriptedCreateNewNodeForRep(father, rep, context);
}

void VisSGObserver::SendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag) {
  if (_Script)
    _Script->RunSendUpdateNotification(*this, node, featureFlag);
  else
    UnscriptedSendUpdateNotification(node, featureFlag);
}

// The scope spans the whole call, also without a handler: an edit before or
// after the walk could take away the hook entry that the notifier reads next.
void VisSGObserver::FeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data) {
  const VisSGCallbackScope notifying;
  if (_Script)
    _Script->RunFeatureModified(*this, rep, data);
  else
    UnscriptedFeatureModified(rep, data);
}

void VisSGObserver::UnscriptedFindFatherNodes(KELRep& rep,
                                              std::list<VisSGOccurrenceNode*>& fathers) {
  _Tree->FatherNodes(rep, fathers);
}

VisSGOccurrenceNode* VisSGObserver::UnscriptedFindNodeWithFather(KELRep& rep,
                                                                 VisSGOccurrenceNode* father) {
  return _Tree->NodeWithFather(rep, father);
}

VisSGOccurrenceNode* VisSGObserver::UnscriptedCreateNewNodeForRep(
    VisSGOccurrenceNode& father, KELRep& rep, const VisSGOperationContext* context) {
  // Null means that no node was made, so no handler is told.
  VisSGOccurrenceNode* node = _Tree->Materialise(father, rep);
  if (!node) return nullptr;
  const VisSGCallbackScope calling;
  const VisSGOperationContext own{this};
  for (unsigned int ids = _Registered; ids; ids &= ids - 1)
    _Handlers[lowestId(ids)]->NotifyChildCreation(context ? *context : own, *node);
  return node;
}

void VisSGObserver::UnscriptedSendUpdateNotification(VisSGOccurrenceNode& node,
                                                     unsigned int featureFlag) {
  // Repeated notifications are kept as separate entries. NodeGoing leaves them in place, so an
  // entry's node may be followed only while that node lives.
  _Notifications.push_back({&node, featureFlag});
}

void VisSGObserver::UnscriptedFeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data) {
  // Null for an id of 32 or more as well as for an empty slot; either way the change is dropped.
  VisSGOccurrenceFeatureGenericHandler* handler = GetHandler(data._FeatureId);
  if (!handler) return;
  VisSGOccurrenceUpdateContext context;
  context._Observer = this;
  handler->UpdateFeature(context, rep);
}

void VisSGObserver::RegisterHandler(unsigned int featureId,
                                    VisSGOccurrenceFeatureGenericHandler* handler) {
  // A larger id would index past the table and shift by more bits than the mask has.
  if (featureId >= kFeatureIds) return;
  _Handlers[featureId] = handler;
  // Slot and bit change together, because the loops call through the slot without a null test. Id
  // 3 sets or clears the bit of value 8.
  if (handler)
    _Registered |= 1u << featureId;
  else
    _Registered &= ~(1u << featureId);
}

VisSGOccurrenceFeatureGenericHandler* VisSGObserver::GetHandler(unsigned int featureId) const {
  return featureId < kFeatureIds ? _Handlers[featureId] : nullptr;
}

VisSGOccurrenceNode* VisSGObserver::GetRootNode() const { return _Tree->RootNode(); }

std::vector<VisSGOccurrenceNode*> VisSGObserver::GetNodes() const { return _Tree->Nodes(); }
