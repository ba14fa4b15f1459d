#pragma once

#include <list>
#include <memory>
#include <vector>

#include "VisSGOccurrenceTreeListener.h"

class KELRep;
class VisSGObserverScript;
class VisSGOccurrenceFeatureGenericHandler;
class VisSGOccurrenceNode;
class VisSGOccurrenceTree;
struct VisSGOccurrenceUpdateData;
struct VisSGOperationContext;

// An update notification the observer was sent.
struct VisSGUpdateNotification {
  VisSGOccurrenceNode* _Node;
  unsigned int _FeatureFlag;
};

// One view of a scene: the occurrence tree of a root rep (see
// VisSGOccurrenceTree). Built over the root rep, it shows every rep below it
// and registers itself in their hooks; only the root node exists at first,
// the others are materialised on demand. It follows the edits of the reps
// it shows (KELRep::InsertChild, RemoveChild). The operations that feature
// handlers call are plain members; tests record or script them through a
// VisSGObserverScript.
//
// Nodes are found by rep and father node; a rep has at most one node under
// one father node (see VisSGOccurrenceTree for the rule).
//
// The observer owns its nodes and tells the registered handlers of them:
// NotifyChildCreation(context, node) when CreateNewNodeForRep made `node`
// under its father; before a node goes (an edit removed its occurrence, or
// the observer goes), from the bottom up, NotifyNodeDestruction(context,
// father, node) unless it is the root, then EraseFeature for each feature
// the node holds, through the handler registered for the feature's id. A
// handler must therefore be registered for each kind of feature put on its
// nodes and outlive the observer.
//
// While it runs FeatureModified, from its start to its end, and while it
// calls a handler, edits of reps are out of contract and refused (a
// VisSGCallbackScope is open). An observer cannot refuse to be destroyed
// then: its destruction goes ahead and is counted as a contract break
// (KELContractBreaks::_ObserversDestroyedDuringCallbacks). The entries that
// named it in the reps' hooks go with it, so a notifier's next read, the
// successor of such an entry, is outside the contract.
//
// Nothing deletes an observer through a base, so its destructor is not
// virtual and the class has no virtual operation.
class VisSGObserver {
 public:
  explicit VisSGObserver(KELRep& root);
  VisSGObserver(const VisSGObserver&) = delete;
  VisSGObserver& operator=(const VisSGObserver&) = delete;
  ~VisSGObserver();

  // Appends the distinct father nodes of the rep's occurrences.
  void FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers);
  // The rep's node directly under `father`, or null.
  VisSGOccurrenceNode* FindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father);
  // Materialises a node for the rep under `father`; null when the rep has a
  // node there already or no occurrence there.
  VisSGOccurrenceNode* CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                           const VisSGOperationContext* context);
  // Recorded, in order; see UpdateNotifications.
  void SendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag);
  // A feature of the rep changed: runs UpdateFeature of the handler
  // registered for the data's feature id, if any.
  void FeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data);

  // Tests only: from now on the five operations above are the script's
  // (null: the observer's own). The observer does not own it.
  void SetScript(VisSGObserverScript* script) { _Script = script; }

  // The handler of features with `featureId` (0 to 31); null unregisters.
  // The observer does not own it.
  void RegisterHandler(unsigned int featureId, VisSGOccurrenceFeatureGenericHandler* handler);
  VisSGOccurrenceFeatureGenericHandler* GetHandler(unsigned int featureId) const;

  VisSGOccurrenceNode* GetRootNode() const;
  // Every materialised node, root first, in depth-first order of occurrences.
  std::vector<VisSGOccurrenceNode*> GetNodes() const;
  const std::vector<VisSGUpdateNotification>& GetUpdateNotifications() const {
    return _Notifications;
  }
  void ClearUpdateNotifications() { _Notifications.clear(); }

  // The scene graph's own: the hooks hand the reps' edits to the tree.
  VisSGOccurrenceTree& GetOccurrenceTree() { return *_Tree; }

 private:
  // What the observer's handlers hear of the nodes that go.
  class NodeDisposal : public VisSGOccurrenceTreeListener {
   public:
    explicit NodeDisposal(VisSGObserver& observer) : _Observer(observer) {}
    void NodeGoing(VisSGOccurrenceNode& node) override { _Observer.NodeGoing(node); }

   private:
    VisSGObserver& _Observer;
  };

  friend class VisSGObserverScript;

  static constexpr unsigned int kFeatureIds = 32;

  // The five operations as the observer runs them unscripted.
  void UnscriptedFindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers);
  VisSGOccurrenceNode* UnscriptedFindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father);
  VisSGOccurrenceNode* UnscriptedCreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                                     const VisSGOperationContext* context);
  void UnscriptedSendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag);
  void UnscriptedFeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data);

  void NodeGoing(VisSGOccurrenceNode& node);

  VisSGOccurrenceFeatureGenericHandler* _Handlers[kFeatureIds] = {};
  // Bit `id` set while a handler is registered under `id`: telling the
  // handlers of a node costs the handlers, not the slots.
  unsigned int _Registered = 0;
  std::vector<VisSGUpdateNotification> _Notifications;
  VisSGObserverScript* _Script = nullptr;
  NodeDisposal _Disposal{*this};
  std::unique_ptr<VisSGOccurrenceTree> _Tree;
};
