#pragma once

#include <string>
#include <vector>

#include "RepOccurrences.h"
#include "StickerSchedule.h"

// Makes `edits` on the rep tree below `root`, in their order, through
// KELRep::InsertChild and RemoveChild, so that every observer of a bag hears
// of each edit; adds the occurrences each adds or removes to `change`.
// ResolveStickerPlan checked them against the tree; false, with the reason
// in `error`, where the tree still does not match or refuses one, and the
// edits after it are not made.
bool ApplyRepEdits(KELRep& root, const std::vector<RepEdit>& edits, OccurrenceChange& change,
                   std::string& error);
