#pragma once

class KELRep;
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

// The nodes of the rep in one observer, as the hook lists them.
struct VisSGObserverPayloads {
  VisSGObserverPayloads* _Next;
  VisSGObserver* _Observer;
  VisSGCompactList _Payloads;
};

// A rep's link to the observers that show it. The first member heads the
// singly linked list of observers. The entries and payload records belong to
// the observers; the hook only links them. Its storage is lent by an observer
// too (see Attach); a copy carries the two lists, so the hook can move.
class VisSGOccurrenceHook {
 public:
  // The rep's nodes in `observer`, or null when the observer does not show it.
  const VisSGCompactList* GetPayloads(VisSGObserver* observer) const;

  // Appends an observer's entry and payload record to the rep's hook; a rep
  // without hook is given `room`, the observer's storage for it.
  static void Attach(KELRep& rep, VisSGOccurrenceHook& room, VisSGObserverEntry& entry,
                     VisSGObserverPayloads& payloads);
  // Unlinks them again. When the rep's hook is `room`, it moves to
  // `standIn`, the room of another observer that shows the rep; without one
  // the rep is left without hook. Allocates nothing.
  static void Detach(KELRep& rep, VisSGOccurrenceHook& room, VisSGObserverEntry& entry,
                     VisSGObserverPayloads& payloads, VisSGOccurrenceHook* standIn);

  VisSGObserverEntry* _FirstObserver = nullptr;
  VisSGObserverPayloads* _FirstPayloads = nullptr;
};
