// The update walk against the same job done by a general scene graph,
// OpenSceneGraph (see PeerScene), on the same trees. Both sides' trees are
// built once per size and kept for the whole process; only a first walk
// needs a new observer, which is made outside the timed part, as the peer's
// results are dropped outside it.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchScene.h"
#include "ObservedScene.h"
#include "PairedTiming.h"
#include "PeerScene.h"

namespace {

void report(benchmark::State& state, const BenchScene& scene, const PeerScene& peer,
            const PairedTiming& timing) {
  timing.Report(state, static_cast<double>(scene.OccurrenceCount()), "occurrence");
  state.counters["ours/peer"] = state.counters["ratio"];
  state.counters.erase("ratio");
  state.counters["peer_visits"] = static_cast<double>(peer.Visits());
}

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
  report(state, scene, peer, timing);
}

void BM_RefreshAgainstOpenSceneGraph(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  ObservedScene& observed = ObservedScene::Shared(state.range(0));
  PeerScene& peer = PeerScene::Shared(state.range(0));
  PairedTiming timing;
  for (auto _ : state)
    timing.Run(
        state, [&] { observed.Update(scene); }, [&] { peer.Traverse(); });
  report(state, scene, peer, timing);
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
