// The host's --glb: WriteGlb on the milk truck, the two-cylinder engine, the
// IFC building of assimp-testmodels and a generated glTF scene of about
// 100,000 occurrences, each after its default sticker rounds. WriteGlb
// builds the export scene from the rep tree, runs the library's exporter in
// a child process and rewrites the file's JSON with every occurrence's
// extras. The baseline, in the same run: the library's own export of the
// scene it imported, in this process, without extras. `bytes` is the size of
// our file, `size_ratio` its size over the baseline's.

#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <assimp/Exporter.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AssetGeometry.h"
#include "AssetScene.h"
#include "DemoRound.h"
#include "GlbExport.h"
#include "PairedTiming.h"

namespace {

constexpr int kGroups = 100, kLeavesPerGroup = 500;

// A glTF scene of one triangle shown by every leaf: a root, kGroups groups of
// kLeavesPerGroup leaves. The host's rep tree has an occurrence per node
// and one per leaf's mesh: 1 + 100 + 2 * 50,000 = 100,101.
std::string GeneratedScene() {
  std::ostringstream gltf;
  gltf << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
       << R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)"
       << R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],)"
       << R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
       << R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
       << R"("min":[0,0,0],"max":[1,1,0]}],)"
       << R"("meshes":[{"name":"triangle","primitives":[{"attributes":{"POSITION":0}}]}],)"
       << R"("nodes":[{"name":"root","children":[)";
  for (int g = 0; g < kGroups; ++g) gltf << (g ? "," : "") << 1 + g;
  gltf << "]}";
  int next = 1 + kGroups;
  for (int g = 0; g < kGroups; ++g) {
    gltf << R"(,{"name":"group)" << g << R"(","translation":[0,)" << g << R"(,0],"children":[)";
    for (int l = 0; l < kLeavesPerGroup; ++l) gltf << (l ? "," : "") << next + l;
    gltf << "]}";
    next += kLeavesPerGroup;
  }
  for (int g = 0; g < kGroups; ++g)
    for (int l = 0; l < kLeavesPerGroup; ++l)
      gltf << R"(,{"name":"leaf)" << l << R"(","mesh":0,"translation":[)" << l << ",0,0]}";
  gltf << "]}";
  return gltf.str();
}

// An asset imported with its geometry kept and its rounds run, as the host
// does before it writes a glb.
struct ExportedAsset {
  explicit ExportedAsset(const std::string& asset) : file(asset) {
    std::vector<DemoRound> rounds;
    AssetFacts facts;
    std::ostringstream report;
    ready =
        BuildAssetScene({asset, "", Verbosity::Quiet, &geometry}, scene, rounds, facts, error) &&
        RunRounds(scene, rounds, TreeShowing{}, report, figures);
    if (ready) {
      title = rounds.back().title;
      roundCount = static_cast<long>(rounds.size());
    }
  }

  GlbInput Input() {
    return {scene, figures.finalViews.front(), &geometry, file, "", title, roundCount};
  }

  std::string file;
  AssetGeometry geometry;
  DemoScene scene;
  RunFigures figures;
  std::string title, error;
  long roundCount = 0;
  bool ready = false;
};

void Export(benchmark::State& state, const std::string& asset) {
  ExportedAsset exported(asset);
  if (!exported.ready) {
    state.SkipWithError(("cannot import " + asset + ": " + exported.error).c_str());
    return;
  }
  const long occurrences = exported.figures.initial.occurrences;  // default rounds edit nothing
  PairedTiming timing;
  std::string ours, error;
  size_t baselineBytes = 0;
  for (auto _ : state) {
    timing.Run(
        state,
        [&] {
          ours.clear();
          if (!WriteGlb(exported.Input(), GlbOptions{}, ours, error))
            state.SkipWithError(error.c_str());
        },
        [&] {
          Assimp::Exporter exporter;
          const aiExportDataBlob* blob = exporter.ExportToBlob(exported.geometry.Scene(), "glb2");
          baselineBytes = blob ? blob->size : 0;
          benchmark::DoNotOptimize(blob);
        });
  }
  timing.Report(state, static_cast<double>(occurrences), "occurrence");
  state.counters["occurrences"] = static_cast<double>(occurrences);
  state.counters["ms"] = timing.MeasuredSeconds() * 1e3 / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(ours.size());
  state.counters["size_ratio"] =
      static_cast<double>(ours.size()) / static_cast<double>(baselineBytes ? baselineBytes : 1);
}

const std::string kModels = KEL_ASSET_MODELS;

void BM_GlbTruck(benchmark::State& state) {
  Export(state, kModels + "/glTF/CesiumMilkTruck/CesiumMilkTruck.gltf");
}
void BM_GlbEngine(benchmark::State& state) {
  Export(state, kModels + "/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb");
}
void BM_GlbBuilding(benchmark::State& state) { Export(state, kModels + "/IFC/AC14-FZK-Haus.ifc"); }
void BM_GlbGenerated100k(benchmark::State& state) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("kel_glb_benchmark_" + std::to_string(getpid()) + ".gltf"))
                               .string();
  std::ofstream(file) << GeneratedScene();
  Export(state, file);
  std::remove(file.c_str());
}

BENCHMARK(BM_GlbTruck)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlbEngine)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlbBuilding)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlbGenerated100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
