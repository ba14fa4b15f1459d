#pragma once

#include <vector>

#include "KELRep.h"
#include "VisSGOccurrenceHook.h"

class VisSGObserver;
class VisSGOccurrenceNode;

// The observers that `hook` lists, in its order.
inline std::vector<const VisSGObserver*> ObserversListedIn(const VisSGOccurrenceHook& hook) {
  std::vector<const VisSGObserver*> observers;
  for (const VisSGObserverEntry* entry = hook._FirstObserver; entry; entry = entry->_Next)
    observers.push_back(entry->_Observer);
  return observers;
}

// The nodes that the rep's hook lists for `observer`, in its order: none when
// the rep has no hook or the observer does not show it.
inline std::vector<VisSGOccurrenceNode*> NodesListedFor(const KELRep& rep,
                                                        VisSGObserver& observer) {
  std::vector<VisSGOccurrenceNode*> nodes;
  const VisSGCompactList* list = rep._Hook ? rep._Hook->GetPayloads(&observer) : nullptr;
  for (const VisSGPayloadEntry* entry = list ? list->_First : nullptr; entry; entry = entry->_Next)
    nodes.push_back(entry->_Node);
  return nodes;
}
