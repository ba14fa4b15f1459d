#pragma once

#include <assimp/scene.h>

#include <memory>
#include <string>
#include <vector>

class AssetGeometry;
class KELRep;

// One node of the exported scene: one occurrence.
struct ExportNode {
  const KELRep* rep;
  long father;  // the index of the father node; -1 at the root
  int stack;    // the index of its stack among the distinct ones; -1: none
};

// The name of node `index` in the exported scene. The exporter renames
// names it has seen (of any kind), so each node gets one of its own, by
// which the file's node is told, and its name is written after the export.
std::string ExportNodeName(size_t index);

// The scene the exporter writes: a node per ExportNode, in their order,
// which must be depth first (the exporter's order), each with the
// transform of the asset node its rep was made from; a surfacic rep's node
// holds its mesh, one per rep, shared by the nodes of the rep. The asset's
// materials and embedded textures are copied; textures that the asset names
// by a file are read from beside the asset and embedded. With `colour`, each
// of `stacks` (named by its stickers) gets a material, and a mesh lies once
// per stack it is shown under. Without geometry, nodes only.
std::unique_ptr<aiScene> BuildExportScene(const std::vector<ExportNode>& nodes,
                                          const AssetGeometry* geometry,
                                          const std::vector<std::string>& stacks, bool colour);
