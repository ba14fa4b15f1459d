/*
 * Owns an imported scene and maps reps, by address, to the nodes and mesh indices they came from.
 */
#include "AssetGeometry.h"

#include <assimp/scene.h>

AssetGeometry::AssetGeometry() = default;
// Defined here, where aiScene is a complete type.
AssetGeometry::~AssetGeometry() = default;

void AssetGeometry::SceneDeleter::operator()(aiScene* scene) const { delete scene; }

void AssetGeometry::Keep(aiScene* scene, std::string file) {
  _Scene.reset(scene);
  _File = std::move(file);
}

// The map stores bare pointers, so a lookup result is usable only while the node's scene lives.
void AssetGeometry::RecordNode(const KELRep& bag, const aiNode& node) { _Nodes[&bag] = &node; }

void AssetGeometry::RecordMesh(const KELRep& mesh, unsigned int index) { _Meshes[&mesh] = index; }

const aiNode* AssetGeometry::NodeOf(const KELRep& rep) const {
  const auto found = _Nodes.find(&rep);
  return found == _Nodes.end() ? nullptr : found->second;
}

int AssetGeometry::MeshOf(const KELRep& rep) const {
  const auto found = _Meshes.find(&rep);
  return found == _Meshes.end() ? -1 : static_cast<int>(found->second);
}
