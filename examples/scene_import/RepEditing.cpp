/*
 * Applies add and remove edits to the live rep tree and tallies the occurrences they bring or
 * take. Each edit is checked, measured and then made. The first that fails ends the run, while
 * those already made stay in the tree and in `change`.
 */
#include "RepEditing.h"

#include "KELRep.h"

namespace {

const char* ResultText(KELRepEditResult result) {
  switch (result) {
    case KELRepEditResult::Done:
      return "done";
    case KELRepEditResult::OutOfRange:
      return "its index is out of range";
    case KELRepEditResult::Cycle:
      return "it would make a cycle";
    case KELRepEditResult::Refused:
      return "it was refused";
  }
  return "it failed";
}

bool ListsAt(KELRep& bag, int index, const KELRep* child) {
  const KELRepChildren* children = bag.GetChildren();
  return children && index >= 0 && index < children->_Count && children->_Reps[index] == child;
}

}  // namespace

bool ApplyRepEdits(KELRep& root, const std::vector<RepEdit>& edits, OccurrenceChange& change,
                   std::string& error) {
  for (const RepEdit& edit : edits) {
    const bool add = edit.kind == RepEdit::Kind::Add;
    // RemoveChild gets only an index, so the child expected there is compared first; a bag without
    // children or an index off its list counts as a mismatch.
    if (!add && !ListsAt(*edit.bag, edit.index, edit.child)) {
      error = "the rep tree no longer matches its edits: nothing to remove at child " +
              std::to_string(edit.index);
      return false;
    }
    // An edit adds or removes the child's subtree under each occurrence of the bag.
    const auto bagOccurrences = CountOccurrences(root);
    const auto found = bagOccurrences.find(edit.bag);
    // Worked out anew for each edit, since earlier ones shift the numbers: a bag that occurs 2
    // times and a child subtree of 3 give 6. A bag not found below the root gives 0.
    const long occurrences = (found == bagOccurrences.end() ? 0 : found->second) *
                             CountSubtreeOccurrences(*edit.child).at(edit.child);
    const KELRepEditResult result =
        add ? edit.bag->InsertChild(edit.index, edit.child) : edit.bag->RemoveChild(edit.index);
    if (result != KELRepEditResult::Done) {
      error = std::string("an edit of the rep tree was not made: ") + ResultText(result);
      return false;
    }
    (add ? change.added : change.removed) += occurrences;
  }
  return true;
}
