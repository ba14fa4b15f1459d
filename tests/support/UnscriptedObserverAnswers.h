#pragma once

#include <list>

#include "VisSGObserver.h"
#include "VisSGObserverScript.h"

// What an observer answers of its own, whatever script it was given: a
// script's Run operations, not overridden, are the observer's own. Checks
// that must read the tree, not the scene a test scripts, ask through these.
struct UnscriptedObserverAnswers : private VisSGObserverScript {
  static void FindFatherNodes(VisSGObserver& observer, KELRep& rep,
                              std::list<VisSGOccurrenceNode*>& fathers) {
    UnscriptedObserverAnswers().RunFindFatherNodes(observer, rep, fathers);
  }
  static VisSGOccurrenceNode* FindNodeWithFather(VisSGObserver& observer, KELRep& rep,
                                                 VisSGOccurrenceNode* father) {
    return UnscriptedObserverAnswers().RunFindNodeWithFather(observer, rep, father);
  }
};
