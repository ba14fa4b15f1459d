#pragma once

#include <list>

#include "VisSGOccurrenceUpdateData.h"

class KELRep;
class VisSGOccurrenceNode;
struct VisSGOperationContext;

// One view of a scene: the occurrence tree of a root rep. The operations the
// sticker module calls are virtual so that tests can record or script them.
class VisSGObserver {
 public:
  virtual ~VisSGObserver();

  // Appends the distinct father nodes of the rep's occurrences.
  virtual void FindFatherNodes(KELRep& rep, std::list<VisSGOccurrenceNode*>& fathers);
  // The rep's node directly under `father`, or null.
  virtual VisSGOccurrenceNode* FindNodeWithFather(KELRep& rep, VisSGOccurrenceNode* father);
  // Materialises a node for the rep under `father`; null when it cannot.
  virtual VisSGOccurrenceNode* CreateNewNodeForRep(VisSGOccurrenceNode& father, KELRep& rep,
                                                   const VisSGOperationContext* context);
  virtual void SendUpdateNotification(VisSGOccurrenceNode& node, unsigned int featureFlag);
  // A feature of the rep changed: runs the update of that feature's handler.
  virtual void FeatureModified(KELRep& rep, const VisSGOccurrenceUpdateData& data);
};
