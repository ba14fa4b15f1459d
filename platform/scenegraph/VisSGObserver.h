#pragma once

#include <list>
#include <memory>
#include <vector>

#include "VisSGOccurrenceUpdateData.h"

class KELRep;
class VisSGOccurrenceFeatureGenericHandler;
class VisSGOccurrenceNode;
class VisSGOccurrenceTree;
struct VisSGOperationContext;

// An update notification the observer was sent.
struct VisSGUpdateNotification {
  VisSGOccurrenceNode* _Node;
  unsigned int _FeatureFlag;
};

// One view of a scene: the occurrence tree of a root rep (see
// VisSGOccurrenceTree). Built over the root rep, it shows every rep below it
// and registers itself in their hooks; only the root node exists at first,
// the others are materialised on demand. The operations that feature
// handlers call are virtual so that tests can record or script them.
//
// Nodes are found by rep and father node. Where a rep occurs more than once
// under one father node (a child listed twice, or in several places below
// reps without nodes), those occurrences are reached through the first one.
//
// The observer owns its nodes. At its destruction it erases every feature
// left on them through the handler registered for the feature's id, so a
// handler must be registered for each kind of feature put on its nodes and
// must outlive the observer.
class VisSGObserver {
 public:
  explicit VisSGObserver(KELRep& root);
  VisSGObserver(const VisSGObserver&) = delete;
  VisSGObserver& operator=(const VisSGObserver&) = delete;
  virtual ~VisSGObserver();

  // Appends the distinct father nodes of the rep's occurrences.
  virtual void FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers);
  // The rep's node directly under `father`, or null.
  virtual VisSGOccurrenceNode* FindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father);
  // Materialises a node for the rep under `father`; null when the rep has
  // no occurrence without node there.
  virtual VisSGOccurrenceNode* CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                                   const VisSGOperationContext* context);
  // Recorded, in order; see UpdateNotifications.
  virtual void SendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag);
  // A feature of the rep changed: runs UpdateFeature of the handler
  // registered for the data's feature id, if any.
  virtual void FeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data);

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

 private:
  // A tree that leaves a rep hands the rep's hook to the tree of another
  // observer that shows it.
  friend class VisSGOccurrenceTree;

  static constexpr unsigned int kFeatureIds = 32;

  std::unique_ptr<VisSGOccurrenceTree> _Tree;
  VisSGOccurrenceFeatureGenericHandler* _Handlers[kFeatureIds] = {};
  std::vector<VisSGUpdateNotification> _Notifications;
};
