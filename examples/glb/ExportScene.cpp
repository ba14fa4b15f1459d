/*
 * Builds the assimp scene that the exporter writes from a list of occurrences. Build copies the
 * asset's textures and materials first, then makes one node per occurrence, adding meshes and
 * stack materials as nodes ask for them. These collect in vectors, where an item's position is the
 * index that nodes, meshes and materials use to refer to it, so nothing may be reordered or
 * removed once added. At the end Hand passes the items to the aiScene, which owns and frees them
 * from then on.
 */
#include "ExportScene.h"

#include <assimp/SceneCombiner.h>
#include <assimp/material.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "AssetGeometry.h"
#include "Utf8Text.h"

namespace {

// The exporter writes names as they are; the file's JSON must be UTF-8.
aiString ValidName(const aiString& name) {
  std::string valid = ValidUtf8(name.C_Str());
  // Cut at the start of a character, within the library's fixed strings.
  if (valid.size() >= MAXLEN) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it stands
    // before a first byte. A three-byte character that starts at MAXLEN - 2 is dropped whole, and
    // the last byte of the buffer stays free for the terminator.
    size_t end = MAXLEN - 1;
    while (end > 0 && (static_cast<unsigned char>(valid[end]) & 0xc0) == 0x80) --end;
    valid.resize(end);
  }
  return aiString(valid);
}

// Distinct hues, a golden angle apart, bright enough to tell apart on grey.
aiColor4D StackColour(size_t index) {
  // HSV to RGB, with the hue counted in sixths of the circle, from 0 up to but not including 6.
  // Index 0 gives hue 0 and the colour (0.9, 0.315, 0.315). Index 1 gives 137.508 / 60 = 2.29, so
  // case 2: chroma 0.585, x about 0.171 and m 0.315 make about (0.315, 0.9, 0.486).
  const double hue = std::fmod(static_cast<double>(index) * 137.508, 360.0) / 60.0;
  const double saturation = 0.65, value = 0.9;
  const double chroma = value * saturation;
  const double x = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
  const double m = value - chroma;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  return {static_cast<ai_real>(r + m), static_cast<ai_real>(g + m), static_cast<ai_real>(b + m), 1};
}

aiMaterial* StackMaterial(const std::string& stack, size_t index) {
  auto* material = new aiMaterial;
  const aiString name = ValidName(aiString("stack: " + stack));
  material->AddProperty(&name, AI_MATKEY_NAME);
  const aiColor4D colour = StackColour(index);
  // Set under both the diffuse and the base colour key, so that a reader of either one finds the
  // stack's colour.
  material->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
  material->AddProperty(&colour, 1, AI_MATKEY_BASE_COLOR);
  const ai_real metallic = 0, roughness = 0.8f;
  material->AddProperty(&metallic, 1, AI_MATKEY_METALLIC_FACTOR);
  material->AddProperty(&roughness, 1, AI_MATKEY_ROUGHNESS_FACTOR);
  return material;
}

// A copy of the asset's mesh without its bones: the skin would name nodes
// of the asset's tree, which the exported tree need not have.
aiMesh* MeshCopy(const aiMesh& source, unsigned int material) {
  aiMesh* mesh = nullptr;
  Assimp::SceneCombiner::Copy(&mesh, &source);
  // The count must go to zero along with the array, or the mesh's destructor would go through
  // bones that are already deleted.
  for (unsigned int i = 0; i < mesh->mNumBones; ++i) delete mesh->mBones[i];
  delete[] mesh->mBones;
  mesh->mBones = nullptr;
  mesh->mNumBones = 0;
  mesh->mMaterialIndex = material;
  mesh->mName = ValidName(mesh->mName);
  return mesh;
}

// The texture file that an asset names, read from beside the asset; null
// where it cannot be read.
aiTexture* TextureFile(const std::string& asset, const std::string& named) {
  std::string path = named;
  std::replace(path.begin(), path.end(), '\\', '/');
  // A relative name is taken from the asset's folder: "tex\body.png" named by "models/car.gltf"
  // becomes "models/tex/body.png". For an asset path without a slash, npos + 1 is 0, so the prefix
  // is empty and the name is used as it is.
  if (path.empty() || path[0] != '/') path = asset.substr(0, asset.find_last_of('/') + 1) + path;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  // Streaming a buffer that yields no characters sets the fail bit, so an empty file counts as
  // unreadable too.
  if (!file || !(read << file.rdbuf())) return nullptr;
  const std::string bytes = read.str();
  auto* texture = new aiTexture;
  texture->mWidth = static_cast<unsigned int>(bytes.size());  // compressed: its size in bytes
  texture->mHeight = 0;
  texture->pcData = reinterpret_cast<aiTexel*>(new char[bytes.size()]);
  std::memcpy(texture->pcData, bytes.data(), bytes.size());
  // The format hint is the extension in lower case, with one spelling for JPEG: "Body.JPEG" gives
  // "jpg".
  std::string hint = path.substr(path.find_last_of('.') + 1);
  std::transform(hint.begin(), hint.end(), hint.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (hint == "jpeg") hint = "jpg";
  std::strncpy(texture->achFormatHint, hint.c_str(), HINTMAXTEXTURELEN - 1);
  texture->mFilename = ValidName(aiString(named));
  return texture;
}

// Only the pointers are copied. The array comes from new[] because the aiScene destructor frees it
// with delete[].
template <typename T>
T** ArrayOf(const std::vector<T*>& items) {
  T** array = new T*[items.size()];
  for (size_t i = 0; i < items.size(); ++i) array[i] = items[i];
  return array;
}

// Good for one Build: the maps keep their indices afterwards, while Hand has emptied the vectors
// they refer to. The list of stacks is borrowed from the caller for the length of that call.
class SceneBuilder {
 public:
  SceneBuilder(const AssetGeometry* geometry, bool colour)
      : _Source(geometry ? geometry->Scene() : nullptr), _Geometry(geometry), _Colour(colour) {}

  std::unique_ptr<aiScene> Build(const std::vector<ExportNode>& nodes,
                                 const std::vector<std::string>& stacks) {
    auto scene = std::make_unique<aiScene>();
    _Stacks = &stacks;
    if (_Source) CopyMaterials();
    std::vector<aiNode*> made(nodes.size());
    std::vector<unsigned int> children(nodes.size());
    // The children are counted first because a node's child array is allocated once, at its full
    // size. While children are attached, mNumChildren serves as the next free slot and ends equal
    // to this count.
    for (const ExportNode& node : nodes)
      if (node.father >= 0) ++children[static_cast<size_t>(node.father)];
    // A father must come before its children, as made[father] is null until its own turn. The list
    // must also hold at least one node, since the first becomes the root.
    for (size_t i = 0; i < nodes.size(); ++i) {
      aiNode* node = made[i] = new aiNode(ExportNodeName(i));
      if (nodes[i].father >= 0) {
        aiNode* father = made[static_cast<size_t>(nodes[i].father)];
        if (!father->mChildren) father->mChildren = new aiNode*[children[nodes[i].father]];
        father->mChildren[father->mNumChildren++] = node;
        node->mParent = father;
      }
      if (!_Geometry) continue;
      // A rep without an asset node keeps the identity transform that a new aiNode starts with.
      if (const aiNode* asset = _Geometry->NodeOf(*nodes[i].rep))
        node->mTransformation = asset->mTransformation;
      const int mesh = _Geometry->MeshOf(*nodes[i].rep);
      if (mesh < 0) continue;
      node->mMeshes = new unsigned int[1]{MeshIndex(static_cast<unsigned int>(mesh), nodes[i])};
      node->mNumMeshes = 1;
    }
    scene->mRootNode = made.front();
    Hand(_Meshes, scene->mMeshes, scene->mNumMeshes);
    Hand(_Materials, scene->mMaterials, scene->mNumMaterials);
    Hand(_Textures, scene->mTextures, scene->mNumTextures);
    return scene;
  }

 private:
  template <typename T>
  static void Hand(std::vector<T*>& items, T**& array, unsigned int& count) {
    // Nothing to hand over leaves the null array and zero count of a new aiScene.
    if (items.empty()) return;
    array = ArrayOf(items);
    count = static_cast<unsigned int>(items.size());
    items.clear();
  }

  void CopyMaterials() {
    // The embedded textures go in first and in order, so that references such as "*1" in the
    // copied materials still hold. Texture files are appended behind them: after two embedded
    // textures, the first file becomes "*2".
    for (unsigned int t = 0; t < _Source->mNumTextures; ++t) {
      aiTexture* texture = nullptr;
      Assimp::SceneCombiner::Copy(&texture, _Source->mTextures[t]);
      _Textures.push_back(texture);
    }
    // Likewise the asset's materials keep their positions, so a copied mesh can keep its
    // mMaterialIndex; stack materials come after them.
    for (unsigned int m = 0; m < _Source->mNumMaterials; ++m) {
      aiMaterial* material = nullptr;
      Assimp::SceneCombiner::Copy(&material, _Source->mMaterials[m]);
      const aiString name = ValidName(material->GetName());
      material->AddProperty(&name, AI_MATKEY_NAME);
      EmbedTextureFiles(*material);
      _Materials.push_back(material);
    }
  }

  // A stack's material, made when a mesh is first shown under it.
  unsigned int StackMaterialIndex(int stack) {
    // The 0 is a placeholder, overwritten at once when the stack is new. The colour follows from
    // the stack's index, not from the order in which materials are made.
    const auto [found, fresh] = _StackMaterials.emplace(stack, 0u);
    if (fresh) {
      found->second = static_cast<unsigned int>(_Materials.size());
      const auto index = static_cast<size_t>(stack);
      _Materials.push_back(StackMaterial((*_Stacks)[index], index));
    }
    return found->second;
  }

  // The textures the material names by a file become embedded ones ("*N"),
  // one per file.
  void EmbedTextureFiles(aiMaterial& material) {
    for (int type = aiTextureType_NONE + 1; type <= AI_TEXTURE_TYPE_MAX; ++type) {
      const auto kind = static_cast<aiTextureType>(type);
      for (unsigned int i = 0; i < material.GetTextureCount(kind); ++i) {
        aiString path;
        if (material.GetTexture(kind, i, &path) != AI_SUCCESS || path.length == 0 ||
            path.data[0] == '*')
          continue;
        // A file that could not be read stays in the map as -1, so it is tried only once, however
        // many materials name it.
        const auto [found, fresh] = _Embedded.emplace(path.C_Str(), -1);
        if (fresh) {
          if (aiTexture* texture = TextureFile(_Geometry->File(), path.C_Str())) {
            found->second = static_cast<int>(_Textures.size());
            _Textures.push_back(texture);
          }
        }
        if (found->second < 0) continue;  // the exporter names the file, as the asset does
        const aiString embedded("*" + std::to_string(found->second));
        material.AddProperty(&embedded, AI_MATKEY_TEXTURE(kind, i));
      }
    }
  }

  // The mesh of the rep, shown under the node's stack where colours are asked.
  unsigned int MeshIndex(unsigned int source, const ExportNode& node) {
    // With colours off every node counts as stack -1, so a mesh is copied once. With colours on, a
    // mesh shown under stacks 0, 1 and 0 is copied twice, and the third node reuses the first
    // copy.
    const int stack = _Colour ? node.stack : -1;
    const auto [found, fresh] = _MeshOf.emplace(std::make_pair(source, stack), 0u);
    if (!fresh) return found->second;
    const aiMesh& mesh = *_Source->mMeshes[source];
    const unsigned int material = stack < 0 ? mesh.mMaterialIndex : StackMaterialIndex(stack);
    found->second = static_cast<unsigned int>(_Meshes.size());
    _Meshes.push_back(MeshCopy(mesh, material));
    return found->second;
  }

  const aiScene* _Source;
  const AssetGeometry* _Geometry;
  bool _Colour;
  const std::vector<std::string>* _Stacks = nullptr;
  std::map<std::pair<unsigned int, int>, unsigned int> _MeshOf;  // (asset mesh, stack)
  std::map<int, unsigned int> _StackMaterials;
  std::vector<aiMesh*> _Meshes;
  std::vector<aiMaterial*> _Materials;
  std::vector<aiTexture*> _Textures;
  std::map<std::string, int> _Embedded;  // texture files: their index in _Textures, or -1
};

}  // namespace

std::string ExportNodeName(size_t index) { return "kel.occurrence." + std::to_string(index); }

std::unique_ptr<aiScene> BuildExportScene(const std::vector<ExportNode>& nodes,
                                          const AssetGeometry* geometry,
                                          const std::vector<std::string>& stacks, bool colour) {
  return SceneBuilder(geometry, colour).Build(nodes, stacks);
}
