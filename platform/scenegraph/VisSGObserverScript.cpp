/*
 * Default bodies of the script operations: each hands its arguments unchanged to the observer's
 * Unscripted counterpart and returns what that returns. They must call the Unscripted form: the
 * plain operation of a scripted observer hands the call to its script, so a fallback made through
 * it would come back here without end.
 */
#include "VisSGObserverScript.h"

#include "VisSGObserver.h"

void VisSGObserverScript::RunFindFatherNodes(VisSGObserver& observer, KELRep& rep,
                                             std::list<VisSGOccurrenceNode*>& fathers) {
  observer.UnscriptedFindFatherNodes(rep, fathers);
}

VisSGOccurrenceNode* VisSGObserverScript::RunFindNodeWithFather(VisSGObserver& observer,
                                                                KELRep& rep,
                                                                VisSGOccurrenceNode* father) {
  return observer.UnscriptedFindNodeWithFather(rep, father);
}

VisSGOccurrenceNode* VisSGObserverScript::RunCreateNewNodeForRep(
    VisSGObserver& observer, VisSGOccurrenceNode& father, KELRep& rep,
    const VisSGOperationContext* context) {
  // The context goes on as a pointer and is not read here, so a null one reaches the observer as
  // null.
  return observer.UnscriptedCreateNewNodeForRep(father, rep, context);
}

void VisSGObserverScript::RunSendUpdateNotification(VisSGObserver& observer,
                                                    VisSGOccurrenceNode& node,
                                                    unsigned int featureFlag) {
  observer.UnscriptedSendUpdateNotification(node, featureFlag);
}

void VisSGObserverScript::RunFeatureModified(VisSGObserver& observer, KELRep& rep,
                                             const VisSGOccurrenceUpdateData& data) {
  observer.UnscriptedFeatureModified(rep, data);
}
