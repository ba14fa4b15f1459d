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
  VisSGOccurrence* _FirstOccurrence;
  VisSGOccurrence* _LastOccurrence;
  // No occurrence before it lacks a node: materialising starts here.
  VisSGOccurrence* _FirstWithoutNode;
  VisSGMaterialisedNode* _LastNode;
};

// One path from the root rep to a rep. Its father node is the node of its
// nearest ancestor that has one.
struct VisSGOccurrence {
  VisSGShownRep* _Shown;
  VisSGOccurrence* _Parent;  // null at the root
  // One per visible child of the rep (those before its first null child),
  // in the rep's order.
  VisSGOccurrence** _Children;
  std::uint32_t _ChildCount;
  std::uint32_t _ChildCapacity;
  VisSGOccurrence* _PreviousOfRep;
  VisSGOccurrence* _NextOfRep;
  VisSGMaterialisedNode* _Node;  // null while not materialised
  // Without node: the nodes below it whose father node lies above it. A
  // node made here takes them as sons; none, and nothing below is visited.
  std::uint32_t _OpenNodes;
  std::uint32_t _Mark;  // of the last FatherNodes that met it as a father
};
