#pragma once

#include <unordered_map>
#include <vector>

class KELRep;

// A copy of a rep tree's child lists, on which edits are tried before any
// is made: each edit is checked against the tree as the edits before it
// leave it, so that a file's edits are refused or made as a whole.
class RepGraphModel {
 public:
  // The child lists of every rep at or below `root` (up to a null child).
  explicit RepGraphModel(KELRep& root);

  const std::vector<KELRep*>& Children(KELRep& rep) const;
  // Each bag that lists `rep`, once per listing.
  const std::vector<KELRep*>& Fathers(KELRep& rep) const;
  // `rep` is `ancestor` or lies below it.
  bool IsAtOrBelow(KELRep& rep, KELRep& ancestor) const;

  // Takes the child at `index` out of the bag's list.
  void RemoveChild(KELRep& bag, int index);
  // Appends `child`; the caller has checked that no cycle results.
  void AppendChild(KELRep& bag, KELRep& child);

 private:
  std::unordered_map<KELRep*, std::vector<KELRep*>> _Children;
  std::unordered_map<KELRep*, std::vector<KELRep*>> _Fathers;
};
