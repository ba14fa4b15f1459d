/*
 * Links observer entries into a rep's list and passes edits of the rep's children to the
 * occurrence tree of each entry that has a record. Attach and Detach tie the hook's life to that
 * list. ShowChildren works in two phases, prepare then commit, while HideChildren acts on one
 * observer after another.
 */
#include "VisSGOccurrenceHook.h"

#include <memory>
#include <vector>

#include "KELRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceTree.h"

const VisSGCompactList* VisSGOccurrenceHook::GetPayloads(VisSGObserver* observer) const {
  for (const VisSGObserverEntry* entry = _FirstObserver; entry; entry = entry->_Next)
    if (entry->_Observer == observer) return &entry->_Payloads;
  return nullptr;
}

void VisSGOccurrenceHook::Attach(KELRep& rep, VisSGObserverEntry& entry) {
  if (!rep._Hook) rep._Hook = new VisSGOccurrenceHook;
  entry._Next = nullptr;
  // Following the address of each link lets an empty list and an append at the tail share one
  // store.
  VisSGObserverEntry** slot = &rep._Hook->_FirstObserver;
  while (*slot) slot = &(*slot)->_Next;
  *slot = &entry;
}

void VisSGOccurrenceHook::Detach(KELRep& rep, VisSGObserverEntry& entry) {
  VisSGOccurrenceHook* hook = rep._Hook;
  if (!hook) return;
  for (VisSGObserverEntry** slot = &hook->_FirstObserver; *slot; slot = &(*slot)->_Next) {
    if (*slot == &entry) {
      *slot = entry._Next;
      entry._Next = nullptr;
      // Stop here: *slot may be null now, and the loop's step would dereference it.
      break;
    }
  }
  if (hook->_FirstObserver) return;
  delete hook;
  rep._Hook = nullptr;
}

// Every observer prepares before any shows the change: a failed allocation
// undoes those prepared already.
void VisSGOccurrenceHook::ShowChildren(int index, KELRep* const* reps, int count) {
  std::vector<std::unique_ptr<VisSGOccurrenceTree::Insertion>> prepared;
  for (VisSGObserverEntry* entry = _FirstObserver; entry; entry = entry->_Next)
    if (entry->_Record)
      prepared.push_back(entry->_Observer->GetOccurrenceTree().PrepareInsertion(
          *entry->_Record, index, reps, count));
  // Commit is noexcept, so no observer can fail after another has shown the change.
  for (const auto& insertion : prepared) insertion->Commit();
}

void VisSGOccurrenceHook::HideChildren(int index, int count) {
  for (VisSGObserverEntry* entry = _FirstObserver; entry; entry = entry->_Next)
    if (entry->_Record) entry->_Observer->GetOccurrenceTree().Hide(*entry->_Record, index, count);
}
