// The glb of a scene, read back two ways: through the Open Asset Import
// Library, as any glTF reader would, and as the file's own JSON chunk. What
// each check expects comes from the asset's own tree and the sticker files'
// lines.
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "AssetGeometry.h"
#include "AssetScene.h"
#include "CarScene.h"
#include "DemoRound.h"
#include "GlbExport.h"

namespace {

using json = nlohmann::json;

const std::string kModels = KEL_ASSET_MODELS;
const std::string kTruck = kModels + "/glTF/CesiumMilkTruck/CesiumMilkTruck.gltf";
const std::string kEngine = kModels + "/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";

// The rounds of a scene run, then its glb written, as the host does.
struct GlbRun {
  // An asset with a sticker file of the tests.
  GlbRun(const std::string& asset, const std::string& stickers, bool colour = false) {
    std::vector<DemoRound> rounds;
    AssetFacts facts;
    const std::string file = KEL_TEST_FILES "/" + stickers;
    ran =
        BuildAssetScene({asset, file, Verbosity::Quiet, &geometry}, scene, rounds, facts, error) &&
        Write(asset, file, rounds, &geometry, colour);
  }
  // The embedded car.
  GlbRun() {
    BuildCarScene(scene);
    ran = Write("", "", CarRounds(scene), nullptr, false);
  }

  bool Write(const std::string& asset, const std::string& stickers,
             const std::vector<DemoRound>& rounds, const AssetGeometry* kept, bool colour) {
    if (!RunRounds(scene, rounds, TreeShowing{}, report, figures)) return false;
    const int before = KELLiveComponentCount();
    const bool written = WriteGlb({scene, figures.finalViews.front(), kept, asset, stickers,
                                   rounds.back().title, static_cast<long>(rounds.size())},
                                  GlbOptions{colour}, glb, error);
    componentsMade = KELLiveComponentCount() - before;
    return written;
  }

  AssetGeometry geometry;
  DemoScene scene;
  RunFigures figures;
  std::ostringstream report;
  std::string glb, error;
  int componentsMade = 0;
  bool ran = false;
};

// The JSON chunk, read as the format says: a 12-byte header, then chunks
// of a length and a type, the first of them the JSON.
json JsonChunk(const std::string& glb) {
  const auto word = [&](size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(glb.at(at + i));
    return value;
  };
  EXPECT_EQ(glb.substr(0, 4), "glTF");
  EXPECT_EQ(word(4), 2u);
  EXPECT_EQ(word(8), glb.size());
  EXPECT_EQ(glb.substr(16, 4), "JSON");
  return json::parse(glb.substr(20, word(12)));
}

// The asset's own tree: a node for each asset node and each mesh it uses.
long AssetOccurrences(const aiNode& node) {
  long occurrences = 1 + node.mNumMeshes;
  for (unsigned i = 0; i < node.mNumChildren; ++i)
    occurrences += AssetOccurrences(*node.mChildren[i]);
  return occurrences;
}

// The asset's own nodes' transforms, by their names from the root.
void AssetTransforms(const aiNode& node, const std::string& father,
                     std::map<std::string, aiMatrix4x4>& transforms) {
  const std::string path = father + (father.empty() ? "" : "/") + node.mName.C_Str();
  transforms[path] = node.mTransformation;
  for (unsigned i = 0; i < node.mNumChildren; ++i)
    AssetTransforms(*node.mChildren[i], path, transforms);
}

// The asset read again, apart from the host.
struct AssetTree {
  explicit AssetTree(const std::string& asset) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(asset, 0);
    if (!scene) return;
    occurrences = AssetOccurrences(*scene->mRootNode);
    AssetTransforms(*scene->mRootNode, "", transforms);
  }
  long occurrences = -1;
  std::map<std::string, aiMatrix4x4> transforms;
};

bool SameTransform(const aiMatrix4x4& read, const aiMatrix4x4& asset) {
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      if (std::fabs(read[row][column] - asset[row][column]) >
          1e-4f * (1 + std::fabs(asset[row][column])))
        return false;
  return true;
}

// The library gives a node's extras as nested metadata: an object as an
// entry of its own, an array as one whose entries are its elements.
const aiMetadata* Entry(const aiMetadata* metadata, const std::string& key) {
  for (unsigned i = 0; metadata && i < metadata->mNumProperties; ++i)
    if (key == metadata->mKeys[i].C_Str() && metadata->mValues[i].mType == AI_AIMETADATA)
      return static_cast<const aiMetadata*>(metadata->mValues[i].mData);
  return nullptr;
}

std::string Text(const aiMetadata* metadata, const std::string& key) {
  aiString text;
  return metadata && metadata->Get(key, text) ? text.C_Str() : "(none)";
}

std::vector<std::string> Texts(const aiMetadata* list) {
  std::vector<std::string> texts;
  for (unsigned i = 0; list && i < list->mNumProperties; ++i)
    if (list->mValues[i].mType == AI_AISTRING)
      texts.push_back(static_cast<const aiString*>(list->mValues[i].mData)->C_Str());
  return texts;
}

// One node read back: where it lies in the file's tree and what it says.
struct ReadNode {
  std::string treePath;  // the names of the file's nodes, root first
  std::string path;      // extras.kel.path
  std::vector<std::string> stack;
  std::vector<unsigned> meshes;
  aiMatrix4x4 transform;
};

void ReadTree(const aiNode& node, const std::string& father, std::vector<ReadNode>& nodes) {
  const aiMetadata* kel = Entry(node.mMetaData, "kel");
  ReadNode read{father + (father.empty() ? "" : "/") + node.mName.C_Str(), Text(kel, "path"),
                Texts(Entry(kel, "stack")),
                std::vector<unsigned>(node.mMeshes, node.mMeshes + node.mNumMeshes),
                node.mTransformation};
  nodes.push_back(read);
  for (unsigned i = 0; i < node.mNumChildren; ++i)
    ReadTree(*node.mChildren[i], read.treePath, nodes);
}

// Imported from memory, without post-processing: nested metadata makes a
// copy of the scene abort in the library.
std::map<std::string, ReadNode> ReadBack(const std::string& glb, size_t& count) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFileFromMemory(glb.data(), glb.size(), 0, "glb");
  std::vector<ReadNode> nodes;
  if (scene) ReadTree(*scene->mRootNode, "", nodes);
  count = nodes.size();
  std::map<std::string, ReadNode> byPath;
  for (ReadNode& node : nodes) byPath.emplace(node.path, std::move(node));
  return byPath;
}

using Stack = std::vector<std::string>;
const std::string kFrontWheel = "ROOT/Geometry-mesh002Node/Geometry-mesh001Node/Geometry-mesh001";
const std::string kRearWheel = "ROOT/Geometry-mesh002Node/meshInst962Node/Geometry-mesh001";

struct RoundTrip {
  const char* asset;
  const char* stickers;
  // Occurrences that the edits add, less those they remove.
  long edited;
  // Stacks of some occurrences, as the sticker file's lines give them.
  std::map<std::string, Stack> stacks;
};

class WriteGlbRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Every occurrence comes back as a node of its own, at the path its extras
// name, with its stack and transform; a shared mesh rep is one mesh of the
// file.
TEST_P(WriteGlbRoundTrip, EachOccurrenceComesBackWithItsPathStackAndTransform) {
  const RoundTrip& trip = GetParam();
  const std::string asset = kModels + "/" + trip.asset;
  const int alive = KELLiveComponentCount();
  {
    const GlbRun run(asset, trip.stickers);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(run.componentsMade, 0);  // the export takes and leaves no reference
    size_t count = 0;
    const auto nodes = ReadBack(run.glb, count);
    const AssetTree tree(asset);
    EXPECT_EQ(static_cast<long>(count), tree.occurrences + trip.edited);
    EXPECT_EQ(nodes.size(), count);  // no path twice
    for (const auto& [path, node] : nodes) {
      EXPECT_EQ(node.treePath, path);
      // An asset node's occurrence has its transform; a mesh's, or one that
      // an edit added, none of its own.
      const auto transform = tree.transforms.find(path);
      EXPECT_TRUE(SameTransform(
          node.transform, transform == tree.transforms.end() ? aiMatrix4x4() : transform->second))
          << path;
    }
    for (const auto& [path, stack] : trip.stacks) {
      ASSERT_TRUE(nodes.count(path)) << path;
      EXPECT_EQ(nodes.at(path).stack, stack) << path;
    }
    if (nodes.count(kFrontWheel) && nodes.count(kRearWheel)) {
      EXPECT_EQ(nodes.at(kFrontWheel).meshes.size(), 1u);
      EXPECT_EQ(nodes.at(kFrontWheel).meshes, nodes.at(kRearWheel).meshes);
    }
  }
  EXPECT_LE(KELLiveComponentCount() - alive, 1);  // the module's shared notifier may stay
}

INSTANTIATE_TEST_SUITE_P(
    Assets, WriteGlbRoundTrip,
    testing::Values(
        // Round 2 gives the shared wheel mesh a valve and takes the glass's list away.
        RoundTrip{"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                  "truck.stickers",
                  0,
                  {{"ROOT", {"milk-co"}},
                   {kFrontWheel, {"valve", "tyre", "front", "milk-co"}},
                   {kRearWheel, {"valve", "tyre", "rear", "milk-co"}},
                   {"ROOT/Geometry-mesh002Node/Geometry-mesh002-1", {}}}},
        // The locator group goes (3 occurrences), a third wheel comes under
        // polyRender006 (1), and the wheel mesh, named by that path, is spare.
        RoundTrip{"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                  "truck_edits.stickers",
                  -2,
                  {{"ROOT/polyRender006/Geometry-mesh001", {"spare", "milk-co"}},
                   {kRearWheel, {"spare", "milk-co"}}}},
        RoundTrip{"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
                  "engine.stickers",
                  0,
                  {{"ROOT", {"engine"}}}}),
    [](const testing::TestParamInfo<RoundTrip>& info) {
      std::string name = info.param.stickers;
      return name.substr(0, name.find('.'));
    });

// The file itself: names of the asset, its textures inside it, and where it
// came from in its extras.
TEST(WriteGlbTest, TheFileNamesItsNodesAndSourcesAndHoldsItsTextures) {
  const GlbRun run(kTruck, "truck.stickers");
  ASSERT_TRUE(run.ran) << run.error;
  const json document = JsonChunk(run.glb);
  const json& kel = document.at("extras").at("kel");
  EXPECT_EQ(kel.at("scene"), kTruck);
  EXPECT_EQ(kel.at("stickers"), std::string(KEL_TEST_FILES) + "/truck.stickers");
  EXPECT_EQ(kel.at("view"), "main view");
  EXPECT_EQ(kel.at("round"), 2);
  const json& nodes = document.at("nodes");
  ASSERT_EQ(nodes.size(), 13u);
  EXPECT_EQ(nodes[0].at("name"), "ROOT");
  const json& root = nodes[0].at("extras").at("kel");
  EXPECT_EQ(root.at("objects"), json({"milk-co"}));
  EXPECT_EQ(root.at("feature"), true);
  // The wheel mesh's face 0 has its own list; the face lists are no stack.
  for (const json& node : nodes)
    if (node.at("extras").at("kel").at("path") == kFrontWheel) {
      EXPECT_EQ(node.at("extras").at("kel").at("faces"), json({{"0", {"tread"}}}));
      EXPECT_EQ(node.at("extras").at("kel").at("objects"), json({"tyre", "valve"}));
    }
  ASSERT_EQ(document.at("images").size(), 1u);  // CesiumMilkTruck.png, a file beside the asset
  EXPECT_TRUE(document.at("images")[0].contains("bufferView"));
  EXPECT_FALSE(document.at("images")[0].contains("uri"));
}

// The material of each node's mesh, by the node's stack.
std::map<std::string, std::set<int>> MaterialsByStack(const json& document) {
  std::map<std::string, std::set<int>> materials;
  for (const json& node : document.at("nodes")) {
    if (!node.contains("mesh")) continue;
    const json& mesh = document.at("meshes").at(node.at("mesh").get<size_t>());
    for (const json& primitive : mesh.at("primitives"))
      materials[node.at("extras").at("kel").at("stack").dump()].insert(
          primitive.at("material").get<int>());
  }
  return materials;
}

// With colours, one material per stack, the wheel mesh copied for its
// second stack; without, the asset's materials.
TEST(WriteGlbTest, ColourGivesEachStackOneMaterialOfItsOwn) {
  const GlbRun plain(kTruck, "truck.stickers"), coloured(kTruck, "truck.stickers", true);
  ASSERT_TRUE(plain.ran && coloured.ran) << plain.error << coloured.error;
  const json plainFile = JsonChunk(plain.glb), colouredFile = JsonChunk(coloured.glb);
  EXPECT_EQ(colouredFile.at("meshes").size(), plainFile.at("meshes").size() + 1);
  const auto materials = MaterialsByStack(colouredFile);
  std::set<int> stackMaterials;
  for (const auto& [stack, used] : materials) {
    if (stack == "[]") continue;  // no stack: the asset's materials
    EXPECT_EQ(used.size(), 1u) << stack;
    stackMaterials.insert(used.begin(), used.end());
    EXPECT_GE(*used.begin(), static_cast<int>(plainFile.at("materials").size())) << stack;
  }
  const size_t stacks = materials.size() - materials.count("[]");
  EXPECT_EQ(stackMaterials.size(), stacks);
  EXPECT_EQ(colouredFile.at("materials").size(), plainFile.at("materials").size() + stacks);
}

// A scene without geometry gives its nodes, paths and stacks only.
TEST(WriteGlbTest, TheEmbeddedCarIsItsNodesAlone) {
  const GlbRun car;
  ASSERT_TRUE(car.ran) << car.error;
  const json document = JsonChunk(car.glb);
  EXPECT_FALSE(document.contains("meshes"));
  EXPECT_EQ(document.at("extras").at("kel").at("scene"), nullptr);
  std::map<std::string, json> stacks;
  for (const json& node : document.at("nodes"))
    stacks[node.at("extras").at("kel").at("path")] = node.at("extras").at("kel").at("stack");
  // The shared wheel: an occurrence under each axle, each with its own stack.
  ASSERT_EQ(stacks.size(), 7u);
  EXPECT_EQ(stacks.at("car/rear-axle/wheel"), json({"valve-cap", "rim-logo", "axle-tag", "brand"}));
  EXPECT_EQ(stacks.at("car/front-axle/wheel"), json({"valve-cap", "rim-logo", "brand"}));
}

}  // namespace
