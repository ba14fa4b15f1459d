#pragma once

#include <string>

class VisSGObserver;
class VisSGOccurrenceTree;

// What tests check of an occurrence tree's own bookkeeping, which no
// operation hands out. A friend of the tree, so it reads its members by name.
struct VisSGOccurrenceTreeTestOnlyAccess {
  // Empty when the tree's records agree with each other; otherwise what
  // disagrees, first fault first.
  static std::string Verify(const VisSGOccurrenceTree& tree);
  static std::string Verify(VisSGObserver& observer);
};
