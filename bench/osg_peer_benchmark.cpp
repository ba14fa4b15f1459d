// The update walk against the same job done by a general scene graph,
// OpenSceneGraph (see PeerScene), on the same trees. Both sides' trees are
// built once per size and kept for the whole process; only a first walk
// needs a new observer, which is made outside the timed part, as the peer's
// results are dropped outside it.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BaselineWalk.h"
#include "BenchScene.h"
#include "ObservedScene.h"
#include "PairedTiming.h"
#include "PeerScene.h"

namespace {

void BM_FirstWalkAgainstOpenSceneGraph(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  PeerScene& peer = PeerScene::Shared(state.range(0));
  PairedTiming timing;
  for (auto _ : state) {
    auto observed = std::make_unique<ObservedScene>(scene);
    peer.Clear();
    timing.Run(
        state, [&] { observed->Update(scene); }, [&] { peer.Traverse(); });
    observed.reset();
  }
  ReportAgainstPeer(state, static_cast<double>(scene.OccurrenceCount()), peer, timing);
}

// The update walk's baseline (the work the contract makes unavoidable) of
// the shared scene of that size, its records made once and kept.
BaselineWalk& sharedBaseline(long occurrences) {
  static std::map<long, std::unique_ptr<BaselineWalk>> baselines;
  std::unique_ptr<BaselineWalk>& kept = baselines[occurrences];
  if (!kept) {
    kept = std::make_unique<BaselineWalk>(BenchScene::Shared(occurrences));
    kept->Create();
  }
  return *kept;
}

// Also times the walk's baseline against the peer in the same run:
// `baseline/peer` is what the contract's unavoidable work alone costs.
void BM_RefreshAgainstOpenSceneGraph(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  ObservedScene& observed = ObservedScene::Shared(state.range(0));
  PeerScene& peer = PeerScene::Shared(state.range(0));
  BaselineWalk& baseline = sharedBaseline(state.range(0));
  PairedTiming timing;
  double baselineSeconds = 0;
  for (auto _ : state) {
    timing.Run(
        state, [&] { observed.Update(scene); }, [&] { peer.Traverse(); });
    baselineSeconds += PairedTiming::Seconds([&] { baseline.Refresh(); });
  }
  ReportAgainstPeer(state, static_cast<double>(scene.OccurrenceCount()), peer, timing);
  state.counters["baseline/peer"] = baselineSeconds / timing.BaselineSeconds();
}

}  // namespace

BENCHMARK(BM_FirstWalkAgainstOpenSceneGraph)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAgainstOpenSceneGraph)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
