#include "VisSGObserver.h"

#include "VisSGOccurrenceFeatureGenericHandler.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOccurrenceTree.h"
#include "VisSGOperationContext.h"

VisSGObserver::VisSGObserver(KELRep& root)
    : _Tree(std::make_unique<VisSGOccurrenceTree>(*this, root)) {}

// Allocates nothing: a destructor must not fail.
VisSGObserver::~VisSGObserver() {
  const VisSGOperationContext context{this};
  for (std::size_t position = 0; position < _Tree->NodeCount(); ++position) {
    VisSGOccurrenceNode* node = _Tree->NodeAt(position);
    for (unsigned int id = 0; id < kFeatureIds; ++id)
      if (_Handlers[id] && node->GetFeature(1u << id)) _Handlers[id]->EraseFeature(context, *node);
  }
}

void VisSGObserver::FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers) {
  _Tree->FatherNodes(rep, fathers);
}

VisSGOccurrenceNode* VisSGObserver::FindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father) {
  return _Tree->NodeWithFather(rep, father);
}

VisSGOccurrenceNode* VisSGObserver::CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                                        const VisSGOperationContext*) {
  return _Tree->Materialise(father, rep);
}

void VisSGObserver::SendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag) {
  _Notifications.push_back({&node, featureFlag});
}

void VisSGObserver::FeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data) {
  VisSGOccurrenceFeatureGenericHandler* handler = GetHandler(data._FeatureId);
  if (!handler) return;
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
