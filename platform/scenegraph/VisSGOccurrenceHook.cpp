#include "VisSGOccurrenceHook.h"

#include "KELRep.h"

namespace {

// Appends `link` at the end of the singly linked list headed by `head`.
template <typename Link>
void append(Link*& head, Link& link) {
  link._Next = nullptr;
  Link** slot = &head;
  while (*slot) slot = &(*slot)->_Next;
  *slot = &link;
}

template <typename Link>
void unlink(Link*& head, Link& link) {
  for (Link** slot = &head; *slot; slot = &(*slot)->_Next) {
    if (*slot == &link) {
      *slot = link._Next;
      link._Next = nullptr;
      return;
    }
  }
}

}  // namespace

const VisSGCompactList* VisSGOccurrenceHook::GetPayloads(VisSGObserver* observer) const {
  for (const VisSGObserverPayloads* record = _FirstPayloads; record; record = record->_Next)
    if (record->_Observer == observer) return &record->_Payloads;
  return nullptr;
}

void VisSGOccurrenceHook::Attach(KELRep& rep, VisSGOccurrenceHook& room, VisSGObserverEntry& entry,
                                 VisSGObserverPayloads& payloads) {
  if (!rep._Hook) rep._Hook = &room;
  append(rep._Hook->_FirstObserver, entry);
  append(rep._Hook->_FirstPayloads, payloads);
}

void VisSGOccurrenceHook::Detach(KELRep& rep, VisSGOccurrenceHook& room, VisSGObserverEntry& entry,
                                 VisSGObserverPayloads& payloads, VisSGOccurrenceHook* standIn) {
  VisSGOccurrenceHook* hook = rep._Hook;
  if (!hook) return;
  unlink(hook->_FirstObserver, entry);
  unlink(hook->_FirstPayloads, payloads);
  if (hook != &room) return;
  if (standIn) *standIn = room;
  room = VisSGOccurrenceHook();
  rep._Hook = standIn;
}
