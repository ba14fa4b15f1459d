/*
 * Logs the calls made on an observer, then answers them from a scripted function or from the base
 * script's own operation. The log takes the call before the answer is worked out, so entries made
 * while answering come after it. Father look-ups and node creations are also kept as pointers for
 * tests to compare.
 */
#include "RecordingObserver.h"

#include "StickerRep.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

void RecordingObserver::Log(const std::string& call, KELRep& rep) const {
  if (_Log) _Log->push_back(call + " " + NameOf(rep));
}

void RecordingObserver::RunFindFatherNodes(VisSGObserver& observer, KELRep& rep,
                                           std::list<VisSGOccurrenceNode*>& fathers) {
  Log("FindFatherNodes", rep);
  if (scriptedFathers)
    scriptedFathers(rep, fathers);
  else
    VisSGObserverScript::RunFindFatherNodes(observer, rep, fathers);
}

VisSGOccurrenceNode* RecordingObserver::RunFindNodeWithFather(VisSGObserver& observer, KELRep& rep,
                                                              VisSGOccurrenceNode* father) {
  Log("FindNodeWithFather", rep);
  lookedUpFathers.push_back(father);
  return VisSGObserverScript::RunFindNodeWithFather(observer, rep, father);
}

VisSGOccurrenceNode* RecordingObserver::RunCreateNewNodeForRep(
    VisSGObserver& observer, VisSGOccurrenceNode& father, KELRep& rep,
    const VisSGOperationContext* context) {
  Log("CreateNewNodeForRep", rep);
  // A scripted creation takes precedence over failNodeCreation; with only the latter set, the node
  // stays null.
  VisSGOccurrenceNode* node = nullptr;
  if (scriptedCreation)
    node = scriptedCreation(father, rep);
  else if (!failNodeCreation)
    node = VisSGObserverScript::RunCreateNewNodeForRep(observer, father, rep, context);
  // Nodes from a scripted creation get the flags too, added to those they already have.
  if (node) node->_StateFlags |= createdNodeFlags;
  // A failed creation is recorded as well, with a null result.
  creations.push_back({&father, &rep, context, context ? context->_Observer : nullptr, node});
  return node;
}

void RecordingObserver::RunSendUpdateNotification(VisSGObserver& observer,
                                                  VisSGOccurrenceNode& node,
                                                  unsigned int featureFlag) {
  if (_Log) _Log->push_back("SendUpdateNotification " + std::to_string(featureFlag));
  VisSGObserverScript::RunSendUpdateNotification(observer, node, featureFlag);
}
