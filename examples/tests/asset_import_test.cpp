// Real assets of assimp-testmodels through the import: the rep tree is
// checked against the asset's own node tree, read here with the library
// directly; broken files fail with a reason; a sticker file's stickers show
// in GetStack of the right nodes after the notification.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AssetImport.h"
#include "AssetScene.h"
#include "DemoRound.h"
#include "KELRep.h"
#include "StickerResolution.h"

namespace {

const std::string kModels = KEL_ASSET_MODELS;

// Without the models a developer's machine skips; CI must have them.
#define REQUIRE_MODELS(file)                                                    \
  do {                                                                          \
    if (!std::ifstream(file)) {                                                 \
      const char* ci = std::getenv("CI");                                       \
      if (ci && std::string(ci) == "true") {                                    \
        FAIL() << file << " is missing in CI";                                  \
      }                                                                         \
      GTEST_SKIP() << file << " is missing (Debian package assimp-testmodels)"; \
    }                                                                           \
  } while (0)

// What the asset's own tree says: nodes, and the nodes using each mesh.
struct AssetCounts {
  long nodes = 0;
  long meshReferences = 0;
  std::map<unsigned, long> usesOfMesh;
};

void CountAsset(const aiNode& node, AssetCounts& counts) {
  ++counts.nodes;
  counts.meshReferences += node.mNumMeshes;
  for (unsigned i = 0; i < node.mNumMeshes; ++i) ++counts.usesOfMesh[node.mMeshes[i]];
  for (unsigned i = 0; i < node.mNumChildren; ++i) CountAsset(*node.mChildren[i], counts);
}

// Occurrences of the built rep tree, counted by unfolding it.
long Unfold(KELRep& rep) {
  long occurrences = 1;
  const KELRepChildren* children = rep.GetChildren();
  for (int i = 0; children && i < children->_Count; ++i) occurrences += Unfold(*children->_Reps[i]);
  return occurrences;
}

// The bag of each asset node holds its meshes, then its child nodes, in
// order; a mesh is the same rep wherever it is used, with the mesh's faces.
void ExpectSameTree(const aiScene& scene, const aiNode& node, KELRep& bag,
                    std::map<unsigned, KELRep*>& meshReps) {
  SCOPED_TRACE(node.mName.C_Str());
  const KELRepChildren* children = bag.GetChildren();
  const int count = children ? children->_Count : 0;
  ASSERT_EQ(count, static_cast<int>(node.mNumMeshes + node.mNumChildren));
  for (unsigned i = 0; i < node.mNumMeshes; ++i) {
    KELRep* mesh = children->_Reps[i];
    KELRep*& known = meshReps[node.mMeshes[i]];
    if (!known) known = mesh;
    EXPECT_EQ(mesh, known);  // instancing kept: one rep
    EXPECT_STREQ(mesh->IsA(), "KELSurfacicRep");
    EXPECT_EQ(mesh->GetStickerSource().FaceCount(),
              static_cast<int>(scene.mMeshes[node.mMeshes[i]]->mNumFaces));
  }
  for (unsigned i = 0; i < node.mNumChildren; ++i) {
    KELRep* child = children->_Reps[node.mNumMeshes + i];
    EXPECT_STREQ(child->IsA(), "KEL3DBagRep");
    ExpectSameTree(scene, *node.mChildren[i], *child, meshReps);
  }
}

class RealAsset : public testing::TestWithParam<const char*> {};

TEST_P(RealAsset, BuildsTheAssetsTreeWithSharedMeshes) {
  const std::string file = kModels + "/" + GetParam();
  REQUIRE_MODELS(file);
  Assimp::Importer reader;
  const aiScene* scene = reader.ReadFile(file, aiProcess_ValidateDataStructure);
  ASSERT_TRUE(scene) << reader.GetErrorString();
  AssetCounts counts;
  CountAsset(*scene->mRootNode, counts);

  const int alive = KELLiveComponentCount();
  {
    ImportedAssembly assembly;
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(ImportAsset(file, assembly, error, messages)) << error;
    EXPECT_EQ(static_cast<long>(assembly.Parts().size()),
              counts.nodes + static_cast<long>(counts.usesOfMesh.size()));
    EXPECT_EQ(assembly.Occurrences(), counts.nodes + counts.meshReferences);
    EXPECT_EQ(Unfold(assembly.Root()), counts.nodes + counts.meshReferences);
    std::map<unsigned, KELRep*> meshReps;
    ExpectSameTree(*scene, *scene->mRootNode, assembly.Root(), meshReps);

    long shared = 0;
    for (const auto& [mesh, uses] : counts.usesOfMesh) shared += uses > 1;
    EXPECT_EQ(assembly.SharedReps(), shared);
    std::map<const KELRep*, long> usesOfRep;
    for (const auto& [mesh, rep] : meshReps) usesOfRep[rep] = counts.usesOfMesh[mesh];
    for (const ImportedAssembly::Part& part : assembly.Parts()) {
      if (part.kind == ImportedAssembly::PartKind::Mesh) {
        EXPECT_EQ(part.occurrences, usesOfRep[part.rep]) << part.name;
      }
    }
  }
  EXPECT_EQ(KELLiveComponentCount(), alive);  // every rep released
}

INSTANTIATE_TEST_SUITE_P(Models, RealAsset,
                         testing::Values("glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
                                         "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                                         "IFC/AC14-FZK-Haus.ifc",
                                         "Collada/teapot_instancenodes.DAE", "Collada/duck.dae",
                                         "OBJ/spider.obj", "X3D/ComputerKeyboard.x3d"));

TEST(RealAssetSharing, TheEnginesAndTheTrucksSharedMeshesAreOneRepEach) {
  struct Case {
    const char* file;
    int sharedReps;
  };
  for (const Case& c : {Case{"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 19},
                        Case{"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf", 1}}) {
    SCOPED_TRACE(c.file);
    const std::string file = kModels + "/" + c.file;
    REQUIRE_MODELS(file);
    ImportedAssembly assembly;
    std::string error;
    std::vector<std::string> messages;
    ASSERT_TRUE(ImportAsset(file, assembly, error, messages)) << error;
    EXPECT_EQ(assembly.SharedReps(), c.sharedReps);
  }
}

TEST(BrokenAsset, FailsWithAReasonAndBuildsNothing) {
  const char* files[] = {"glTF2/RecursiveNodes/RecursiveNodes.gltf",
                         "glTF2/IndexOutOfRange/IndexOutOfRange.gltf",
                         "glTF2/IndexOutOfRange/AllIndicesOutOfRange.gltf",
                         "glTF2/SchemaFailures/sceneWrongType.gltf",
                         "invalid/OutOfMemory.off",
                         "invalid/empty.obj",
                         "invalid/malformed.obj",
                         "invalid/readme.txt",
                         "no/such/file.glb"};
  const int alive = KELLiveComponentCount();
  for (const char* name : files) {
    SCOPED_TRACE(name);
    ImportedAssembly assembly;
    std::string error;
    std::vector<std::string> messages;
    EXPECT_FALSE(ImportAsset(kModels + "/" + name, assembly, error, messages));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(assembly.Empty());
  }
  EXPECT_EQ(KELLiveComponentCount(), alive);
}

// A scene whose root has two children; the test wires them.
struct WiredScene {
  WiredScene() {
    scene.mRootNode = new aiNode("root");
    scene.mRootNode->mNumChildren = 2;
    scene.mRootNode->mChildren = new aiNode* [2] { new aiNode("a"), nullptr };
  }
  // The scene deletes each child it lists; a node listed twice is unlisted first.
  ~WiredScene() { scene.mRootNode->mChildren[1] = nullptr; }
  aiNode& A() { return *scene.mRootNode->mChildren[0]; }
  aiScene scene;
};

TEST(NodeGraph, WhatIsNotATreeIsRefusedAndNothingIsLeft) {
  const int alive = KELLiveComponentCount();
  {
    WiredScene dag;
    dag.scene.mRootNode->mChildren[1] = &dag.A();
    ImportedAssembly assembly;
    std::string error;
    EXPECT_FALSE(BuildAssembly(dag.scene, assembly, error));
    EXPECT_EQ(error, "the asset's nodes are not a tree: node 'a' is reached twice");
    EXPECT_TRUE(assembly.Empty());
  }
  {
    // A cycle: a's child is the root.
    WiredScene cycle;
    cycle.A().mNumChildren = 1;
    cycle.A().mChildren = new aiNode* [1] { cycle.scene.mRootNode };
    cycle.scene.mRootNode->mChildren[1] = new aiNode("b");
    ImportedAssembly assembly;
    std::string error;
    EXPECT_FALSE(BuildAssembly(cycle.scene, assembly, error));
    EXPECT_EQ(error, "the asset's nodes are not a tree: node 'root' is reached twice");
    cycle.A().mChildren[0] = nullptr;  // not a's to delete
    delete cycle.scene.mRootNode->mChildren[1];
  }
  {
    WiredScene missing;  // the root's second child is null
    ImportedAssembly assembly;
    std::string error;
    EXPECT_FALSE(BuildAssembly(missing.scene, assembly, error));
    EXPECT_EQ(error, "node 'root' lists a missing child");
  }
  {
    WiredScene noMesh;
    noMesh.scene.mRootNode->mChildren[1] = new aiNode("b");
    noMesh.A().mNumMeshes = 1;
    noMesh.A().mMeshes = new unsigned int[1]{0};  // the scene has no mesh
    ImportedAssembly assembly;
    std::string error;
    EXPECT_FALSE(BuildAssembly(noMesh.scene, assembly, error));
    EXPECT_EQ(error, "a node references mesh 0 of 0");
    EXPECT_TRUE(assembly.Empty());
    delete noMesh.scene.mRootNode->mChildren[1];
  }
  EXPECT_EQ(KELLiveComponentCount(), alive);
}

// The node of the view at `path` (rep names from the root) after a round.
const NodeSnapshot* NodeAt(const RoundFigures& round, const std::string& path) {
  for (const NodeSnapshot& node : round.trees.at(0).nodes)
    if (node.path == path) return &node;
  return nullptr;
}

const std::string kTruck = kModels + "/glTF/CesiumMilkTruck/CesiumMilkTruck.gltf";

// An asset's scene with a sticker file of the tests, its rounds run with
// their trees kept.
struct AssetRun {
  AssetRun(const std::string& asset, const std::string& stickers) {
    std::vector<DemoRound> rounds;
    AssetFacts facts;
    ran = BuildAssetScene({asset, KEL_TEST_FILES "/" + stickers}, scene, rounds, facts, error) &&
          RunRounds(scene, rounds, TreeShowing{-1, true}, report, run);
  }
  DemoScene scene;
  std::ostringstream report;
  std::string error;
  RunFigures run;
  bool ran = false;
};

TEST(StickerFileOnAnAsset, StickersShowInTheStacksOfTheRightNodes) {
  REQUIRE_MODELS(kTruck);
  const int alive = KELLiveComponentCount();
  {
    const AssetRun truck(kTruck, "truck.stickers");
    ASSERT_TRUE(truck.ran) << truck.error;
    const std::vector<RoundFigures>& figures = truck.run.rounds;
    ASSERT_EQ(figures.size(), 2u);

    // The shared wheel mesh: one rep, a node under each of its two nodes.
    const std::string front = "ROOT/Geometry-mesh002Node/Geometry-mesh001Node/Geometry-mesh001";
    const std::string rear = "ROOT/Geometry-mesh002Node/meshInst962Node/Geometry-mesh001";
    const NodeSnapshot* frontWheel = NodeAt(figures[0], front);
    const NodeSnapshot* rearWheel = NodeAt(figures[0], rear);
    ASSERT_TRUE(frontWheel && rearWheel);
    EXPECT_EQ(frontWheel->repObject, rearWheel->repObject);
    EXPECT_EQ(frontWheel->stack, (std::vector<std::string>{"tyre", "front", "milk-co"}));
    EXPECT_EQ(rearWheel->stack, (std::vector<std::string>{"tyre", "rear", "milk-co"}));
    EXPECT_EQ(frontWheel->faces, (std::vector<std::string>{"tread"}));
    const std::string glass = "ROOT/Geometry-mesh002Node/Geometry-mesh002-1";
    ASSERT_TRUE(NodeAt(figures[0], glass));
    EXPECT_EQ(NodeAt(figures[0], glass)->objects, (std::vector<std::string>{"tinted"}));

    // The second round: the wheel changed at both nodes, the glass's list gone.
    EXPECT_EQ(NodeAt(figures[1], front)->stack,
              (std::vector<std::string>{"valve", "tyre", "front", "milk-co"}));
    EXPECT_EQ(NodeAt(figures[1], rear)->stack,
              (std::vector<std::string>{"valve", "tyre", "rear", "milk-co"}));
    EXPECT_FALSE(NodeAt(figures[1], glass)->hasFeature);
  }
  // Reps, stickers and features all gone; the module's shared notifier stays.
  EXPECT_LE(KELLiveComponentCount() - alive, 1);
}

// The references held on a component, read through AddRef's answer.
KELULong ReferencesOf(KELBaseUnknown& component) {
  const KELULong held = component.AddRef() - 1;
  component.Release();
  return held;
}

TEST(StickerFileOnAnAsset, EditsChangeTheTreeThatTheRoundsWalk) {
  REQUIRE_MODELS(kTruck);
  const int alive = KELLiveComponentCount();
  {
    AssetRun truck(kTruck, "truck_edits.stickers");
    ASSERT_TRUE(truck.ran) << truck.error;
    const RunFigures& run = truck.run;
    ASSERT_EQ(run.rounds.size(), 2u);
    EXPECT_EQ(run.rounds[0].scene.occurrences, 13);

    // The locator group went with its two children; a third wheel came.
    const RoundFigures& edited = run.rounds[1];
    EXPECT_TRUE(edited.edits.made);
    EXPECT_EQ(edited.edits.occurrences.removed, 3);
    EXPECT_EQ(edited.edits.occurrences.added, 1);
    EXPECT_EQ(edited.scene.reps, 9);
    EXPECT_EQ(edited.scene.occurrences, 11);
    EXPECT_EQ(edited.edits.before.at(0).features - edited.edits.after.at(0).features, 2);
    EXPECT_FALSE(NodeAt(edited, "ROOT/groupLocator006Node"));
    const NodeSnapshot* spare = NodeAt(edited, "ROOT/polyRender006/Geometry-mesh001");
    ASSERT_TRUE(spare);
    EXPECT_EQ(spare->stack, (std::vector<std::string>{"spare", "milk-co"}));
    const std::string report = truck.report.str();
    EXPECT_NE(report.find("edits: 3 occurrences removed, 1 added; main view: 2 sticker "
                          "features erased, nodes 10 -> 7"),
              std::string::npos);
    EXPECT_NE(report.find("ROOT/groupLocator006Node: node removed, with its sticker feature"),
              std::string::npos);

    // The removed reps are the scene's alone again: no observer, node or
    // feature holds them; the locator's stickers stay with its rep.
    KELRep* locator = truck.scene.Rep("groupLocator006Node");
    ASSERT_TRUE(locator);
    EXPECT_EQ(ReferencesOf(*locator), 1u);
    EXPECT_EQ(locator->_Hook, nullptr);
  }
  EXPECT_LE(KELLiveComponentCount() - alive, 1);
}

// Each node of the view after a round as "path: stack", "-" without feature.
std::multiset<std::string> StacksAfter(const RoundFigures& round) {
  std::multiset<std::string> stacks;
  for (const NodeSnapshot& node : round.trees.at(0).nodes) {
    std::string line = node.path + ":";
    if (!node.hasFeature) line += " -";
    for (const std::string& sticker : node.stack) line += " " + sticker;
    stacks.insert(line);
  }
  return stacks;
}

// Teapot01 is under the root, and instanced under hansong, which the
// importer makes a second node of that name; both use the one mesh. hansong,
// added a second time under the root, is one node for both of its
// occurrences, and the nodes below it stand for both of theirs: a round
// after the edit finds the mesh below the instanced teapot where it was,
// with the teapot's sticker in its stack, and makes no node.
TEST(StickerFileOnAnAsset, ARepAddedAgainSharesTheNodesBelowItsFirstOccurrence) {
  const std::string teapots = kModels + "/Collada/teapot_instancenodes.DAE";
  REQUIRE_MODELS(teapots);
  const int alive = KELLiveComponentCount();
  {
    const AssetRun run(teapots, "teapot_instances.stickers");
    ASSERT_TRUE(run.ran) << run.error;
    const std::vector<RoundFigures>& rounds = run.run.rounds;
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0].scene.occurrences, 6);
    EXPECT_EQ(rounds[1].scene.occurrences, 9) << "hansong, its teapot and the mesh once more";

    // The whole tree, with the mesh's sticker of the round.
    const auto tree = [](const std::string& pot) {
      return std::multiset<std::string>{
          "unnamed_scene: -",
          "unnamed_scene/Teapot01-node: -",
          "unnamed_scene/Teapot01-node/Teapot01-mesh: " + pot,
          "unnamed_scene/hansong: -",
          "unnamed_scene/hansong/Teapot01-node: inner-pot",
          "unnamed_scene/hansong/Teapot01-node/Teapot01-mesh: " + pot + " inner-pot",
      };
    };
    EXPECT_EQ(StacksAfter(rounds[0]), tree("pot"));
    EXPECT_EQ(StacksAfter(rounds[1]), tree("pot")) << "the edit changes no node";
    EXPECT_EQ(StacksAfter(rounds[2]), tree("pot2"));
  }
  EXPECT_LE(KELLiveComponentCount() - alive, 1);
}

// An asset's own node tree, read with the library, edited and counted here
// as the sticker file's edits would change it: each rep (an asset node or
// a mesh) lists its children, meshes first, and occurs once per path.
class OwnTree {
 public:
  explicit OwnTree(const aiScene& scene) : _Root(scene.mRootNode) { Copy(scene, *scene.mRootNode); }

  void Add(const std::string& what, const std::string& under) {
    const auto nodes = _Nodes.equal_range(what);
    const void* child = nodes.first != nodes.second ? nodes.first->second : _Meshes.at(what);
    for (auto bag = _Nodes.equal_range(under); bag.first != bag.second; ++bag.first)
      _Children[bag.first->second].push_back(child);
  }
  void Remove(const std::string& what) {
    for (auto node = _Nodes.equal_range(what); node.first != node.second; ++node.first)
      for (auto& [rep, children] : _Children)
        children.erase(std::remove(children.begin(), children.end(), node.first->second),
                       children.end());
  }
  OccurrenceSummary Summary() const {
    std::map<const void*, long> occurrences;
    Unfold(_Root, occurrences);
    OccurrenceSummary summary;
    for (const auto& [rep, count] : occurrences) {
      ++summary.reps;
      summary.sharedReps += count > 1;
      summary.occurrences += count;
    }
    return summary;
  }

 private:
  void Copy(const aiScene& scene, const aiNode& node) {
    _Nodes.emplace(node.mName.C_Str(), &node);
    std::vector<const void*>& children = _Children[&node];
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
      const aiMesh* mesh = scene.mMeshes[node.mMeshes[i]];
      _Meshes.emplace(mesh->mName.C_Str(), mesh);
      children.push_back(mesh);
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
      children.push_back(node.mChildren[i]);
      Copy(scene, *node.mChildren[i]);
    }
  }
  void Unfold(const void* rep, std::map<const void*, long>& occurrences) const {
    ++occurrences[rep];
    const auto children = _Children.find(rep);
    if (children == _Children.end()) return;
    for (const void* child : children->second) Unfold(child, occurrences);
  }

  const void* _Root;
  std::map<const void*, std::vector<const void*>> _Children;
  std::multimap<std::string, const void*> _Nodes;
  std::map<std::string, const void*> _Meshes;
};

// One edit of a sticker file: `add WHAT under UNDER`, or `remove WHAT`
// where UNDER is empty.
struct TreeEdit {
  std::string what, under;
};

void ExpectCounts(const OccurrenceSummary& counted, const OccurrenceSummary& expected) {
  EXPECT_EQ(counted.reps, expected.reps);
  EXPECT_EQ(counted.sharedReps, expected.sharedReps);
  EXPECT_EQ(counted.occurrences, expected.occurrences);
}

TEST(RepOccurrences, CountsMatchTheAssetsOwnTreeAfterEveryEdit) {
  struct Case {
    const char* file;
    std::vector<std::vector<TreeEdit>> rounds;  // the edits of rounds 2, 3, ...
  };
  const Case cases[] = {
      // A rep added under a later sibling of its father, then a rep below it.
      {"3DS/test1.3ds", {{{"Box02", "Box04"}}, {{"Box05", "Box02"}}}},
      {"3DS/test1.3ds", {{{"Box04", "Box02"}}}},  // the mirrored edit
      {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", {{{"nodes[10]", "nodes[4]"}}}},
      {"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
       {{{"groupLocator006Node", ""}, {"Geometry-mesh001", "polyRender006"}},
        {{"Geometry-mesh002Node", "polyRender006"}}}},
      {"Collada/duck.dae",
       {{{"LOD3spShape-lib", "camera1"}}, {{"camera1", "directionalLight1"}}, {{"LOD3sp", ""}}}},
      {"Collada/teapot_instancenodes.DAE", {{{"Teapot01-mesh", "hansong"}}, {{"hansong", ""}}}},
  };
  const int alive = KELLiveComponentCount();
  for (const Case& c : cases) {
    const std::string file = kModels + "/" + c.file;
    REQUIRE_MODELS(file);
    Assimp::Importer reader;
    const aiScene* asset = reader.ReadFile(file, aiProcess_ValidateDataStructure);
    ASSERT_TRUE(asset) << reader.GetErrorString();
    OwnTree tree(*asset);
    std::string stickers;
    for (const std::vector<TreeEdit>& round : c.rounds) {
      stickers += "round\n";
      for (const TreeEdit& edit : round)
        stickers += edit.under.empty() ? "remove " + edit.what + "\n"
                                       : "add " + edit.what + " under " + edit.under + "\n";
    }
    SCOPED_TRACE(std::string(c.file) + ":\n" + stickers);
    const std::string stickerFile = testing::TempDir() + "counts.stickers";
    std::ofstream(stickerFile) << stickers;
    {
      DemoScene scene;
      std::vector<DemoRound> rounds;
      AssetFacts facts;
      std::string error;
      std::ostringstream report;
      RunFigures run;
      ASSERT_TRUE(BuildAssetScene({file, stickerFile}, scene, rounds, facts, error) &&
                  RunRounds(scene, rounds, TreeShowing{}, report, run))
          << error;
      ASSERT_EQ(run.rounds.size(), c.rounds.size() + 1);
      ExpectCounts(run.initial, tree.Summary());
      ExpectCounts(run.rounds[0].scene, tree.Summary());
      for (size_t r = 0; r < c.rounds.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r + 2));
        OccurrenceChange change;
        for (const TreeEdit& edit : c.rounds[r]) {
          const long before = tree.Summary().occurrences;
          edit.under.empty() ? tree.Remove(edit.what) : tree.Add(edit.what, edit.under);
          const long after = tree.Summary().occurrences;
          (after > before ? change.added : change.removed) += std::abs(after - before);
        }
        const RoundFigures& round = run.rounds[r + 1];
        ExpectCounts(round.scene, tree.Summary());
        EXPECT_EQ(round.edits.occurrences.added, change.added);
        EXPECT_EQ(round.edits.occurrences.removed, change.removed);
      }
    }
  }
  EXPECT_LE(KELLiveComponentCount() - alive, 1);  // the module's shared notifier may stay
}

// The truck's plan resolved: errors, warnings and the schedule.
struct TruckPlan {
  explicit TruckPlan(const std::string& text) {
    std::string error;
    std::vector<std::string> messages;
    imported = ImportAsset(kTruck, assembly, error, messages);
    StickerPlan plan;
    EXPECT_TRUE(ParseStickerPlan(text, "t.stickers", plan, errors)) << errors.Text();
    resolved =
        imported && ResolveStickerPlan(std::move(plan), assembly, schedule, errors, warnings);
  }
  KELRep* Rep(const std::string& name) const {
    for (const ImportedAssembly::Part& part : assembly.Parts())
      if (part.name == name) return part.rep;
    return nullptr;
  }
  ImportedAssembly assembly;
  bool imported = false, resolved = false;
  StickerSchedule schedule;
  MessageList errors, warnings;
};

TEST(StickerFileOnAnAsset, LinesThatNameNothingTheyCanChangeAreReported) {
  REQUIRE_MODELS(kTruck);
  const TruckPlan truck(
      "node NoSuchNode = a\n"
      "mesh Geometry-mesh001Node = b\n"  // a node's name, not a mesh's
      "face Geometry-mesh001 99999 = c\n"
      "node ROOT/Geometry-mesh001Node = d\n"  // not a child of the root
      "remove ROOT\n"
      "remove NoSuchNode\n"
      "add Geometry-mesh002Node under Geometry-mesh001Node\n"  // its father
      "add Geometry-mesh001Node under Geometry-mesh001Node\n"
      "add NoSuchPart under ROOT\n"
      "round\n"
      "remove txtrLocator003Node\n"
      "round\n"
      "remove txtrLocator003Node\n");
  ASSERT_TRUE(truck.imported);
  EXPECT_FALSE(truck.resolved);
  const std::vector<std::string> expected = {
      // In the order of lines, whatever the order of the checks.
      "t.stickers:1: the scene has no node named 'NoSuchNode'",
      "t.stickers:2: the scene has no mesh named 'Geometry-mesh001Node'",
      "t.stickers:3: mesh 'Geometry-mesh001' has 768 faces, no face 99999",
      "t.stickers:4: the scene has no node named 'ROOT/Geometry-mesh001Node'",
      "t.stickers:5: 'ROOT' is the root, which cannot be removed",
      "t.stickers:6: the scene has no node named 'NoSuchNode'",
      "t.stickers:7: adding 'Geometry-mesh002Node' under 'Geometry-mesh001Node' would make a "
      "cycle: the node lies at or below it",
      "t.stickers:8: adding 'Geometry-mesh001Node' under 'Geometry-mesh001Node' would make a "
      "cycle: the node lies at or below it",
      "t.stickers:9: the scene has no node or mesh named 'NoSuchPart'",
      "t.stickers:13: node 'txtrLocator003Node' is no longer in the scene: nothing to remove"};
  EXPECT_EQ(truck.errors.ShownTexts(), expected);
}

TEST(StickerFileOnAnAsset, EditsAreCheckedAgainstTheTreeThatTheEditsBeforeLeave) {
  REQUIRE_MODELS(kTruck);
  // Round 2 adds the wheel's node under the locator; round 3's add of the
  // locator under the wheel's node would then close a cycle.
  const TruckPlan cycle(
      "round\n"
      "add Geometry-mesh001Node under groupLocator006Node\n"
      "round\n"
      "add groupLocator006Node under ROOT/Geometry-mesh002Node/Geometry-mesh001Node\n");
  EXPECT_FALSE(cycle.resolved);
  EXPECT_EQ(cycle.errors.ShownTexts(),
            std::vector<std::string>{
                "t.stickers:4: adding 'groupLocator006Node' under "
                "'ROOT/Geometry-mesh002Node/Geometry-mesh001Node' would make a cycle: the node "
                "lies at or below it"});

  const TruckPlan edits(
      "round\n"
      "remove ROOT/groupLocator006Node\n"
      "add Geometry-mesh001 under polyRender006\n"
      "mesh ROOT/polyRender006/Geometry-mesh001 = spare\n");  // a path through the edited tree
  ASSERT_TRUE(edits.resolved) << edits.errors.Text();
  const StickerRound& round = edits.schedule.rounds.at(1);
  ASSERT_EQ(round.edits.size(), 2u);
  EXPECT_EQ(round.edits[0].kind, RepEdit::Kind::Remove);
  EXPECT_EQ(round.edits[0].bag, &edits.assembly.Root());
  EXPECT_EQ(round.edits[0].index, 2);
  EXPECT_EQ(round.edits[0].child, edits.Rep("groupLocator006Node"));
  EXPECT_EQ(round.edits[1].kind, RepEdit::Kind::Add);
  EXPECT_EQ(round.edits[1].bag, edits.Rep("polyRender006"));
  EXPECT_EQ(round.edits[1].child, edits.Rep("Geometry-mesh001"));
  ASSERT_EQ(round.changes.size(), 1u);
  EXPECT_EQ(round.changes[0].rep, edits.Rep("Geometry-mesh001"));
  EXPECT_EQ(edits.schedule.Stickers(round.changes[0]), std::vector<std::string>{"spare"});
}

TEST(StickerFileOnAnAsset, AQuotedNameIsANameAndAQuotedPathAPath) {
  REQUIRE_MODELS(kTruck);
  const TruckPlan path(R"(node ROOT/"Geometry-mesh002Node"/Geometry-mesh001Node = a # a path)");
  ASSERT_TRUE(path.resolved) << path.errors.Text();
  const std::vector<StickerChange>& changes = path.schedule.rounds.at(0).changes;
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].rep, path.Rep("Geometry-mesh001Node"));

  const TruckPlan name(R"(node "ROOT/Geometry-mesh002Node" = a)");  // no node has that name
  EXPECT_EQ(name.errors.ShownTexts(),
            std::vector<std::string>{
                "t.stickers:1: the scene has no node named 'ROOT/Geometry-mesh002Node'"});
}

TEST(StickerFileOnAnAsset, ATargetRepeatedInARoundIsAWarningNamingBothLines) {
  REQUIRE_MODELS(kTruck);
  const TruckPlan truck(
      "mesh Geometry-mesh001 = a\n"
      "face Geometry-mesh001 0 = b\n"
      "mesh Geometry-mesh001 = c\n"
      "round\n"
      "mesh Geometry-mesh001 = d\n");
  EXPECT_TRUE(truck.resolved) << truck.errors.Text();
  EXPECT_EQ(truck.warnings.ShownTexts(),
            std::vector<std::string>{"t.stickers:3: mesh 'Geometry-mesh001' was given in this "
                                     "round already, at t.stickers:1; this line wins"});
}

}  // namespace
