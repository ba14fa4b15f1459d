#pragma once

class VisSGObserver;
class VisSGOccurrenceNode;

// One observer that shows the rep owning the hook.
struct VisSGObserverEntry {
  VisSGObserverEntry* _Next;
  VisSGObserver* _Observer;
};

// One node of the rep in one observer.
struct VisSGPayloadEntry {
  VisSGPayloadEntry* _Next;
  VisSGOccurrenceNode* _Node;
};

// The nodes of a rep in one observer.
struct VisSGCompactList {
  VisSGPayloadEntry* _First;  // null when the rep has no node there
};

// A rep's link to the observers that show it. The first member heads the
// singly linked list of observers.
class VisSGOccurrenceHook {
 public:
  VisSGObserverEntry* _FirstObserver;

  // The rep's nodes in `observer`, or null when the observer does not show it.
  const VisSGCompactList* GetPayloads(VisSGObserver* observer) const;
};
