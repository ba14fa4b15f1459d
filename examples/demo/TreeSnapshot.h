#pragma once

#include <string>
#include <vector>

#include "DemoScene.h"

class VisSGOccurrenceNode;

// One node of a view's occurrence tree as it stood at one moment.
struct NodeSnapshot {
  const VisSGOccurrenceNode* node;
  const VisSGOccurrenceNode* parent;
  KELRep* repObject;
  int depth;  // in the view's tree of nodes: 0 at the root, its father node's plus one
  // The occurrences the node stands for, and the paths of the first
  // kPathsPerNode of them, as a sticker file writes them: "car/rear-axle".
  long occurrences;
  std::vector<std::string> paths;
  std::string rep;
  std::string repClass;
  unsigned int stateFlags;
  bool hasFeature;
  // The sticker feature's lists, as sticker names; "recorded" is false where
  // the feature records no list (which differs from an empty one).
  bool objectsRecorded, facesRecorded;
  std::vector<std::string> objects, faces;
  // Where the node has a feature: the lists the rep hands out for its faces,
  // by face, for the faces that give one.
  std::vector<std::pair<int, std::vector<std::string>>> faceLists;
  std::vector<std::string> stack;           // GetStack: nearest feature first
  std::vector<unsigned int> notifications;  // flags of the update notifications sent

  static constexpr size_t kPathsPerNode = 100;
  // The path of its first occurrence, in depth-first order.
  const std::string& Path() const;
};

// A view's materialised nodes, root first, depth first.
struct ViewSnapshot {
  std::string view;
  std::vector<NodeSnapshot> nodes;

  int Features() const;
  int Notifications() const;
};

// Reads every node of the view; then forgets the update notifications it
// was sent, so that the next snapshot shows only newer ones.
ViewSnapshot TakeSnapshot(DemoScene::View& view, const DemoScene& scene);
