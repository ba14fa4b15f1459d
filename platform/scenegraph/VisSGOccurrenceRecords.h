#pragma once

#include <cstdint>

#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"

class KELRep;
struct VisSGOccurrence;

// A materialised node, with its entry in the rep's payload list. The
// neighbours in that list are kept here too, so that a node leaves it at
// once.
struct VisSGMaterialisedNode {
  explicit VisSGMaterialisedNode(VisSGOccurrenceNode* father) : _Node(father) {}
  VisSGOccurrenceNode _Node;
  VisSGPayloadEntry _Payload{nullptr, &_Node};
  VisSGMaterialisedNode* _Previous = nullptr;
  VisSGMaterialisedNode* _Next = nullptr;
};

// What an occurrence tree keeps for each rep it shows: its entry in the
// rep's hook, the rep's occurrences in the order they were shown, and its
// nodes in the order they were made.
struct VisSGShownRep {
  VisSGObserverEntry _Entry;
  KELRep* _Rep;
  // The first one's previous is the last one: appending needs no field of
  // its own here.
  VisSGOccurrence* _FirstOccurrence;
  // No occurrence before it lacks a node: materialising starts here.
  VisSGOccurrence* _FirstWithoutNode;
  VisSGMaterialisedNode* _LastNode;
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

// One path from the root rep to a rep. Its father node is the node of its
// nearest ancestor that has one.
struct VisSGOccurrence {
  VisSGShownRep* _Shown;
  VisSGOccurrence* _Parent;          // null at the root
  VisSGChildOccurrences* _Children;  // null while there are none
  VisSGOccurrence* _PreviousOfRep;   // of the first one: the last one
  VisSGOccurrence* _NextOfRep;       // null at the last one
  VisSGMaterialisedNode* _Node;      // null while not materialised
  // Without node: the nodes below it whose father node lies above it. A
  // node made here takes them as sons; none, and nothing below is visited.
  std::uint32_t _OpenNodes;
  std::uint32_t _Mark;  // of the last FatherNodes that met it as a father
};
