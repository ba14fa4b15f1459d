#pragma once

#include <cstdint>

#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"

class KELRep;
struct VisSGOccurrence;
struct VisSGShownRep;

// A node with what the tree keeps of it: its entry in the rep's payload
// list, which also links the rep's nodes in the order they were made, and
// the size of its class (the occurrences it stands for; see
// VisSGOccurrenceTree.h).
struct VisSGMaterialisedNode : VisSGOccurrenceNode {
  VisSGMaterialisedNode(VisSGShownRep& shown, VisSGMaterialisedNode* father)
      : VisSGOccurrenceNode(father), _Shown(&shown) {}

  VisSGMaterialisedNode* Father() const { return static_cast<VisSGMaterialisedNode*>(_Parent); }
  VisSGMaterialisedNode* NextOfRep() const {
    return _Payload._Next ? static_cast<VisSGMaterialisedNode*>(_Payload._Next->_Node) : nullptr;
  }

  VisSGPayloadEntry _Payload{nullptr, this};
  VisSGMaterialisedNode* _PreviousOfRep = nullptr;
  VisSGShownRep* _Shown;
  std::uint32_t _Members = 0;
  // While a node is made above it: how many of its members moved below the
  // new node. Zero otherwise.
  std::uint32_t _Moved = 0;
  std::uint32_t _Mark = 0;  // of the last FatherNodes or Nodes that met it
};

// What an occurrence tree keeps for each rep it shows: its entry in the
// rep's hook, the rep's occurrences in the order they were shown, and the
// last of its nodes.
struct VisSGShownRep {
  VisSGObserverEntry _Entry;
  KELRep* _Rep;
  // The first one's previous is the last one: appending needs no field of
  // its own here.
  VisSGOccurrence* _FirstOccurrence;
  VisSGMaterialisedNode* _LastNode;
  std::uint32_t _Occurrences;
};

// The occurrences right below one occurrence: one per visible child of the
// rep (those before its first null child), in the rep's order. The count and
// the room lie in front of the slots, in one block: an occurrence without
// children (nine in ten of a balanced scene) holds a null pointer only.
struct VisSGChildOccurrences {
  std::uint32_t _Count;
  std::uint32_t _Capacity;
  // The _Capacity slots that follow this header in its block.
  VisSGOccurrence** Slots() { return reinterpret_cast<VisSGOccurrence**>(this + 1); }
};

// One path from the root rep to a rep.
struct VisSGOccurrence {
  VisSGShownRep* _Shown;
  VisSGOccurrence* _Parent;          // null at the root
  VisSGChildOccurrences* _Children;  // null while there are none
  VisSGOccurrence* _PreviousOfRep;   // of the first one: the last one
  VisSGOccurrence* _NextOfRep;       // null at the last one
  VisSGMaterialisedNode* _Node;      // of its class; null while it has none
  // Members of a class below it with none in between: a node made or moved
  // above visits only the levels that have some.
  std::uint32_t _Sons;
};
