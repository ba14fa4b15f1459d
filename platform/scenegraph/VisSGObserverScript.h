#pragma once

#include <list>

class KELRep;
class VisSGObserver;
class VisSGOccurrenceNode;
struct VisSGOccurrenceUpdateData;
struct VisSGOperationContext;

// A test seam of the stand-in: an observer given a script (SetScript) hands
// each of the five operations that feature handlers call to it. Each Run
// operation here does what the observer does unscripted, so a script
// overrides what it records or changes and calls these for the rest.
//
// The operations stay plain members of the observer, as the module expects
// of a platform; a seam inside the platform costs one null test per call.
// Interposing the exported symbols instead would reach every observer of
// the process at once and need the platform's own definition looked up for
// each fallback.
class VisSGObserverScript {
 public:
  virtual void RunFindFatherNodes(VisSGObserver& observer, KELRep& rep,
                                  std::list<VisSGOccurrenceNode*>& fathers);
  virtual VisSGOccurrenceNode* RunFindNodeWithFather(VisSGObserver& observer, KELRep& rep,
                                                     VisSGOccurrenceNode* father);
  virtual VisSGOccurrenceNode* RunCreateNewNodeForRep(VisSGObserver& observer,
                                                      VisSGOccurrenceNode& father, KELRep& rep,
                                                      const VisSGOperationContext* context);
  virtual void RunSendUpdateNotification(VisSGObserver& observer, VisSGOccurrenceNode& node,
                                         unsigned int featureFlag);
  // Runs inside the observer's callback scope, like the rest of the call.
  virtual void RunFeatureModified(VisSGObserver& observer, KELRep& rep,
                                  const VisSGOccurrenceUpdateData& data);

 protected:
  ~VisSGObserverScript() = default;
};
