#pragma once

#include <string>
#include <vector>

#include "StickerModel.h"

class KELBaseUnknown;
class KELRep;
class VisSGObserver;
class VisSGOccurrenceNode;

// A CreateNewNodeForRep call as the observer saw it.
struct NodeCreation {
  VisSGOccurrenceNode* father;
  KELRep* rep;
  VisSGOccurrenceNode* result;
};

// The real objects behind the plan's indices.
struct RoadObjects {
  const std::vector<KELRep*>& reps;
  const std::vector<KELBaseUnknown*>& stickers;
};

// The observer's node for each of the model's nodes (by index), found from
// the root node by the model node's rep and father: null where there is
// none, and for the nodes that went.
std::vector<VisSGOccurrenceNode*> RealNodes(const StickerModel& model, int observerIndex,
                                            VisSGObserver& observer,
                                            const std::vector<KELRep*>& reps);

// Compares one observer with the model, one line per difference: its nodes
// (how many, each found by its rep under its father, their fathers, flags
// and each rep's in the order made), every node's sticker feature
// (presence, both lists with their nulls, null versus empty, the father
// link, the stack), and, given the node creations of the last operation,
// those and its update notifications.
std::vector<std::string> CompareWithModel(const StickerModel& model, int observerIndex,
                                          VisSGObserver& observer,
                                          const std::vector<NodeCreation>* creations,
                                          const RoadObjects& objects);
