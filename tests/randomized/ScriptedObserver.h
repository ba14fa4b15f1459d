#pragma once

#include <list>
#include <vector>

#include "ModelComparison.h"
#include "RoadPlan.h"
#include "VisSGObserver.h"

// What the observers of a scene are told to do during one operation.
struct ObserverScript {
  FatherScript fathers = FatherScript::Tree;
  unsigned int creationFailures = 0;  // bit k: the k-th creation call fails
  int creationCalls = 0;              // over all observers of the scene
};

// An observer that answers as its occurrence tree does, except where the
// shared script says otherwise, gives each node it creates the same state
// flags, and records its creation calls.
class ScriptedObserver final : public VisSGObserver {
 public:
  ScriptedObserver(KELRep& root, ObserverScript& script, unsigned int createdNodeFlags)
      : VisSGObserver(root), _Script(script), _CreatedNodeFlags(createdNodeFlags) {}

  void FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) override;
  VisSGOccurrenceNode* CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                           const VisSGOperationContext* context) override;

  std::vector<NodeCreation> creations;

 private:
  ObserverScript& _Script;
  unsigned int _CreatedNodeFlags;
};
