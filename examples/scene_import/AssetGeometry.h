#pragma once

#include <memory>
#include <string>
#include <unordered_map>

struct aiNode;
struct aiScene;
class KELRep;

// What an export needs of an imported asset, kept for the run: the scene
// the library read (meshes, materials, textures, transforms) and the part
// of it that each rep was made from. The rep tree, not the scene, gives the
// structure: edits change the one and not the other.
class AssetGeometry {
 public:
  AssetGeometry();
  AssetGeometry(const AssetGeometry&) = delete;
  AssetGeometry& operator=(const AssetGeometry&) = delete;
  ~AssetGeometry();

  // Takes over the scene the library read from `file`.
  void Keep(aiScene* scene, std::string file);
  void RecordNode(const KELRep& bag, const aiNode& node);
  void RecordMesh(const KELRep& mesh, unsigned int index);

  // Null before Keep.
  const aiScene* Scene() const { return _Scene.get(); }
  // The asset file: textures it names by a relative path lie beside it.
  const std::string& File() const { return _File; }
  // The asset node a bag was made from; null for another rep.
  const aiNode* NodeOf(const KELRep& rep) const;
  // The index of the mesh a surfacic rep was made from; -1 for another rep.
  int MeshOf(const KELRep& rep) const;

 private:
  struct SceneDeleter {
    void operator()(aiScene* scene) const;
  };
  std::unique_ptr<aiScene, SceneDeleter> _Scene;
  std::string _File;
  std::unordered_map<const KELRep*, const aiNode*> _Nodes;
  std::unordered_map<const KELRep*, unsigned int> _Meshes;
};
