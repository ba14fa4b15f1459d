#pragma once

#include "ImportedAssembly.h"
#include "MessageList.h"
#include "StickerFile.h"
#include "StickerSchedule.h"

// The plan's changes and edits on the assembly's reps, round by round; the
// plan's text moves into the schedule. Every edit is checked against the
// rep tree as the edits before it leave it, all before any is made.
//
// False when a name matches nothing of its kind, a face index lies outside
// its mesh, an edit names nothing it can change, or an `add` would make the
// rep tree cyclic; each such line is reported in `errors`, and the schedule
// is then not to be used. A target given twice in one round is reported
// in `warnings`, naming both lines; the later line wins.
bool ResolveStickerPlan(StickerPlan&& plan, const ImportedAssembly& assembly,
                        StickerSchedule& schedule, MessageList& errors, MessageList& warnings);
