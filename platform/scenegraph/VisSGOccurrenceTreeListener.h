#pragma once

class VisSGOccurrenceNode;

// Whoever owns an occurrence tree hears of each node before it goes, and
// erases the node's features then.
class VisSGOccurrenceTreeListener {
 public:
  // `node` is about to go; the tree is consistent around it, and nothing
  // below it is left.
  virtual void NodeGoing(VisSGOccurrenceNode& node) = 0;

 protected:
  ~VisSGOccurrenceTreeListener() = default;
};
