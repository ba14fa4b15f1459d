#pragma once

#include <cstddef>

class KELRep;
class VisSGObserver;
class VisSGOccurrenceNode;
struct VisSGShownRep;

// One node of the rep in one observer.
struct VisSGPayloadEntry {
  VisSGPayloadEntry* _Next;
  VisSGOccurrenceNode* _Node;
};

// The nodes of a rep in one observer.
struct VisSGCompactList {
  VisSGPayloadEntry* _First;  // null when the rep has no node there
};

// One observer that shows the rep owning the hook: the observer, then the
// rep's nodes there and the observer's own record of the rep (null in an
// entry that no occurrence tree made).
struct VisSGObserverEntry {
  VisSGObserverEntry* _Next;
  VisSGObserver* _Observer;
  VisSGCompactList _Payloads{nullptr};
  VisSGShownRep* _Record = nullptr;
};

// A rep's link to the observers that show it. The first member heads the
// singly linked list of observers. The scene graph owns the hook: Attach or
// Make makes it when the first observer shows the rep, Detach frees it when
// the last one stops. The entries belong to the observers; the hook only
// links them.
class VisSGOccurrenceHook {
 public:
  // The rep's nodes in `observer`, or null when the observer does not show it.
  const VisSGCompactList* GetPayloads(VisSGObserver* observer) const;

  // Appends an observer's entry to the rep's hook, made first when the rep
  // has none; a failed allocation leaves the rep as it was.
  static void Attach(KELRep& rep, VisSGObserverEntry& entry);
  // Makes the hook of a rep that has none, with `room` bytes right after it
  // in the same block (Room), aligned for pointers: what the first observer
  // keeps there is read with the hook, not from another block. The room
  // goes with the hook; what it holds must need no destructor. A failed
  // allocation leaves the rep as it was.
  static void* Make(KELRep& rep, std::size_t room);
  static void* Room(VisSGOccurrenceHook& hook);
  // Unlinks the entry again; the hook goes with its last entry, its room
  // with it. Allocates nothing.
  static void Detach(KELRep& rep, VisSGObserverEntry& entry);

  // Edits of the father rep's children, for every observer that the hook
  // lists. `reps[0, count)` become visible children at `index`: each observer
  // shows them under every occurrence of the father. A failed allocation
  // leaves every observer as it was.
  void ShowChildren(int index, KELRep* const* reps, int count);
  // The visible children at `index` up to `index + count` go: each observer
  // destroys the occurrences below them. Allocates nothing.
  void HideChildren(int index, int count);

  VisSGObserverEntry* _FirstObserver = nullptr;
};
