/*
 * Links a rep to the observers that show it and passes edits of its children on to their
 * occurrence trees. Attach and Detach keep the list in order of arrival, and an edit goes through
 * it in that order, passing over entries without a record.
 */
#include "VisSGOccurrenceHook.h"

#include <memory>
#include <new>
#include <vector>

#include "KELRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceTree.h"

const VisSGCompactList* VisSGOccurrenceHook::GetPayloads(VisSGObserver* observer) const {
  // The result points into the entry, so it holds only while that entry lives.
  for (const VisSGObserverEntry* entry = _FirstObserver; entry; entry = entry->_Next)
    if (entry->_Observer == observer) return &entry->_Payloads;
  return nullptr;
}

namespace {
// The room starts right after the hook, which is one pointer.
constexpr std::size_t kRoomOffset = sizeof(VisSGOccurrenceHook);
static_assert(kRoomOffset % alignof(void*) == 0, "the room is aligned for pointers");
}  // namespace

// A hook is freed with ::operator delete, whatever room its block has.
void* VisSGOccurrenceHook::Make(KELRep& rep, std::size_t room) {
  void* block = ::operator new(kRoomOffset + room);
  rep._Hook = new (block) VisSGOccurrenceHook;
  return Room(*rep._Hook);
}

void* VisSGOccurrenceHook::Room(VisSGOccurrenceHook& hook) {
  return reinterpret_cast<unsigned char*>(&hook) + kRoomOffset;
}

void VisSGOccurrenceHook::Attach(KELRep& rep, VisSGObserverEntry& entry) {
  if (!rep._Hook) Make(rep, 0);
  entry._Next = nullptr;
  // Follows links rather than entries, so an empty list needs no case of its own: slot stops at
  // the null link, be it _FirstObserver or the last entry's _Next.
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
      break;
    }
  }
  // Also reached when the entry was not found: a hook that Make left without entries is freed then
  // too.
  if (hook->_FirstObserver) return;
  rep._Hook = nullptr;
  hook->~VisSGOccurrenceHook();
  ::operator delete(hook);
}

// Every observer prepares before any shows the change: a failed allocation
// undoes those prepared already.
void VisSGOccurrenceHook::ShowChildren(int index, KELRep* const* reps, int count) {
  std::vector<std::unique_ptr<VisSGOccurrenceTree::Insertion>> prepared;
  for (VisSGObserverEntry* entry = _FirstObserver; entry; entry = entry->_Next)
    if (entry->_Record)
      prepared.push_back(entry->_Observer->GetOccurrenceTree().PrepareInsertion(
          *entry->_Record, index, reps, count));
  // Commit is noexcept; an exception before this loop destroys the insertions uncommitted, and
  // with them their new occurrences.
  for (const auto& insertion : prepared) insertion->Commit();
}

void VisSGOccurrenceHook::HideChildren(int index, int count) {
  for (VisSGObserverEntry* entry = _FirstObserver; entry; entry = entry->_Next)
    if (entry->_Record) entry->_Observer->GetOccurrenceTree().Hide(*entry->_Record, index, count);
}
