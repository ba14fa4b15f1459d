#include "VisSGObserver.h"

#include "VisSGCallbackScope.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

VisSGObserver::VisSGObserver(KELRep& root)
    : _Tree(std::make_unique<VisSGOccurrenceTree>(*this, _Disposal, root)) {}

// The tree goes first, while the handlers are still registered.
VisSGObserver::~VisSGObserver() { _Tree.reset(); }

// Allocates nothing: a destructor must not fail.
void VisSGObserver::NodeDisposal::NodeGoing(VisSGOccurrenceNode& node) {
  const VisSGCallbackScope calling;
  const VisSGOperationContext context{&_Observer};
  if (VisSGOccurrenceNode* father = node._Parent)
    for (VisSGOccurrenceFeatureGenericHandler* handler : _Observer._Handlers)
      if (handler) handler->NotifyNodeDestruction(context, *father, node);
  for (unsigned int id = 0; id < kFeatureIds; ++id)
    if (VisSGOccurrenceFeatureGenericHandler* handler = _Observer._Handlers[id];
        handler && node.GetFeature(1u << id))
      handler->EraseFeature(context, node);
}

void VisSGObserver::FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) {
  _Tree->FatherNodes(rep, fathers);
}

VisSGOccurrenceNode* VisSGObserver::FindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father) {
  return _Tree->NodeWithFather(rep, father);
}

VisSGOccurrenceNode* VisSGObserver::CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                                        const VisSGOperationContext* context) {
  VisSGOccurrenceNode* node = _Tree->Materialise(father, rep);
  if (!node) return nullptr;
  const VisSGCallbackScope calling;
  const VisSGOperationContext own{this};
  for (VisSGOccurrenceFeatureGenericHandler* handler : _Handlers)
    if (handler) handler->NotifyChildCreation(context ? *context : own, *node);
  return node;
}

void VisSGObserver::SendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag) {
  _Notifications.push_back({&node, featureFlag});
}

void VisSGObserver::FeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data) {
  VisSGOccurrenceFeatureGenericHandler* handler = GetHandler(data._FeatureId);
  if (!handler) return;
  const VisSGCallbackScope walking;
  VisSGOccurrenceUpdateContext context;
  context._Observer = this;
  handler->UpdateFeature(context, rep);
}

void VisSGObserver::RegisterHandler(unsigned int featureId,
                                    VisSGOccurrenceFeatureGenericHandler* handler) {
  if (featureId < kFeatureIds) _Handlers[featureId] = handler;
}

VisSGOccurrenceFeatureGenericHandler* VisSGObserver::GetHandler(unsigned int featureId) const {
  return featureId < kFeatureIds ? _Handlers[featureId] : nullptr;
}

VisSGOccurrenceNode* VisSGObserver::GetRootNode() const { return _Tree->RootNode(); }

std::vector<VisSGOccurrenceNode*> VisSGObserver::GetNodes() const { return _Tree->Nodes(); }
