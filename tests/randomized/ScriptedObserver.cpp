/*
 * Each override forwards to VisSGObserver and bends the result as the shared script says, so one
 * script steers all the observers of a scene.
 */
#include "ScriptedObserver.h"

#include "VisSGOccurrenceNode.h"

void ScriptedObserver::FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) {
  if (_Script.fathers == FatherScript::Empty) return;
  VisSGObserver::FindFatherNodes(rep, fathers);
  if (_Script.fathers == FatherScript::NullsAround) {
    fathers.push_front(nullptr);
    fathers.push_back(nullptr);
  }
}

VisSGOccurrenceNode* ScriptedObserver::CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                                           const VisSGOperationContext* context) {
  // Calls are numbered from 0 across the observers sharing the script: a mask of 5 (binary 101)
  // fails calls 0 and 2. Shifting by 32 or more would be undefined, hence the bound.
  const int call = _Script.creationCalls++;
  const bool fails = call < 32 && ((_Script.creationFailures >> call) & 1u);
  VisSGOccurrenceNode* node =
      fails ? nullptr : VisSGObserver::CreateNewNodeForRep(father, rep, context);
  if (node) node->_StateFlags = _CreatedNodeFlags;
  creations.push_back({&father, &rep, node});
  return node;
}
