#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "VisSGObserver.h"
#include "VisSGObserverScript.h"

// An observer that logs the calls a feature handler makes on it, in order,
// into a log it may share with StickerReps, and that can be scripted. It is
// its own script (VisSGObserverScript).
class RecordingObserver final : public VisSGObserver, private VisSGObserverScript {
 public:
  explicit RecordingObserver(KELRep& root, std::vector<std::string>* log = nullptr)
      : VisSGObserver(root), _Log(log) {
    SetScript(this);
  }

  // What the observer does itself, neither logged nor scripted.
  void OwnFindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) {
    VisSGObserverScript::RunFindFatherNodes(*this, rep, fathers);
  }
  VisSGOccurrenceNode* OwnFindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father) {
    return VisSGObserverScript::RunFindNodeWithFather(*this, rep, father);
  }
  VisSGOccurrenceNode* OwnCreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                              const VisSGOperationContext* context) {
    return VisSGObserverScript::RunCreateNewNodeForRep(*this, father, rep, context);
  }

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
  void RunFindFatherNodes(VisSGObserver& observer, KELRep& rep,
                          std::list<VisSGOccurrenceNode*>& fathers) override;
  VisSGOccurrenceNode* RunFindNodeWithFather(VisSGObserver& observer, KELRep& rep,
                                             VisSGOccurrenceNode* father) override;
  VisSGOccurrenceNode* RunCreateNewNodeForRep(VisSGObserver& observer, VisSGOccurrenceNode& father,
                                              KELRep& rep,
                                              const VisSGOperationContext* context) override;
  void RunSendUpdateNotification(VisSGObserver& observer, VisSGOccurrenceNode& node,
                                 unsigned int featureFlag) override;

  void Log(const std::string& call, KELRep& rep) const;

  std::vector<std::string>* _Log;
};
