#pragma once

#include <unordered_map>

class KELRep;

// How often each rep at or below `root` occurs in its unfolded tree: once
// per path from the root. A rep listed twice by one father occurs twice.
std::unordered_map<const KELRep*, long> CountOccurrences(KELRep& root);

// How many occurrences each rep at or below `root` has in its own unfolded
// subtree, itself included: the steps of an update walk started at it.
std::unordered_map<const KELRep*, long> CountSubtreeOccurrences(KELRep& root);

// The unfolded tree below `root`: the reps it reaches, those of them that
// occur more than once, and all occurrences.
struct OccurrenceSummary {
  long reps = 0;
  long sharedReps = 0;
  long occurrences = 0;
};
OccurrenceSummary SummarizeOccurrences(KELRep& root);

// Occurrences that edits of a rep tree added and removed.
struct OccurrenceChange {
  long added = 0;
  long removed = 0;
};

// `rep` is `ancestor` or lies below it.
bool IsAtOrBelow(const KELRep& rep, KELRep& ancestor);
