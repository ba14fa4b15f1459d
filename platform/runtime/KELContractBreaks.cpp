#include "KELContractBreaks.h"

namespace {
KELContractBreaks breaks = {};
int liveLists = 0;
}  // namespace

KELContractBreaks& KELRecordedContractBreaks() { return breaks; }

void KELNoteListReadOutOfRange() { ++breaks._ListReadsOutOfRange; }

void KELNoteEditDuringCallback() { ++breaks._EditsDuringCallbacks; }

int KELLiveListCount() { return liveLists; }

void KELNoteListMade() { ++liveLists; }

void KELNoteListDestroyed() { --liveLists; }
