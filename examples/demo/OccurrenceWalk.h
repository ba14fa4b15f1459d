#pragma once

#include <vector>

class KELRep;
class VisSGObserver;
class VisSGOccurrenceNode;

// One occurrence of a view's rep tree: one path from its root rep.
struct Occurrence {
  KELRep* rep;
  long father;  // the index of the father occurrence; -1 at the root
  // The node of the occurrence's class, whose features answer for it; null
  // where the rep has no node under the occurrence's father node.
  VisSGOccurrenceNode* node;
};

// Every occurrence below the observer's root rep, `root`, depth first,
// children in their order. A rep's node is looked up under the node of the
// father occurrence, or, where that has none, under the father node it
// inherited.
std::vector<Occurrence> WalkOccurrences(VisSGObserver& observer, KELRep& root);
