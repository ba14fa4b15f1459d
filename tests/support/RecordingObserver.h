#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "VisSGObserver.h"

// An observer that logs the calls a feature handler makes on it, in order,
// into a log it may share with StickerReps, and that can be scripted.
class RecordingObserver : public VisSGObserver {
 public:
  explicit RecordingObserver(KELRep& root, std::vector<std::string>* log = nullptr)
      : VisSGObserver(root), _Log(log) {}

  void FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) override;
  VisSGOccurrenceNode* FindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father) override;
  VisSGOccurrenceNode* CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                           const VisSGOperationContext* context) override;
  void SendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag) override;

  // When set, answers FindFatherNodes in place of the occurrence tree.
  std::function<void(KELRep&, std::list<VisSGOccurrenceNode*>&)> scriptedFathers;
  // When set, answers CreateNewNodeForRep in place of the occurrence tree.
  std::function<VisSGOccurrenceNode*(VisSGOccurrenceNode&, KELRep&)> scriptedCreation;
  // CreateNewNodeForRep returns null.
  bool failNodeCreation = false;
  // State flags given to every node that CreateNewNodeForRep makes.
  unsigned int createdNodeFlags = 0;

  // The father passed to each FindNodeWithFather, in order.
  std::vector<VisSGOccurrenceNode*> lookedUpFathers;
  struct Creation {
    VisSGOccurrenceNode* father;
    KELRep* rep;
    const VisSGOperationContext* context;  // dead once the update returns
    VisSGObserver* contextObserver;        // what the context named, read at the call
    VisSGOccurrenceNode* result;
  };
  std::vector<Creation> creations;

 private:
  void Log(const std::string& call, KELRep& rep) const;

  std::vector<std::string>* _Log;
};
