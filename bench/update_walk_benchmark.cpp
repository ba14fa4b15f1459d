// The update walk over balanced rep trees, on its creation path (the first
// walk of a new observer) and its refresh path (every feature present),
// against the hand-written unavoidable work over the same occurrences.

#include <benchmark/benchmark.h>

#include <memory>

#include "BaselineWalk.h"
#include "BenchScene.h"
#include "KELRbaStickerHandler.h"
#include "ObservedScene.h"
#include "PairedTiming.h"
#include "VisSGObserver.h"
#include "VisSGOperationContext.h"

namespace {

void reportScene(benchmark::State& state, const BenchScene& scene, const PairedTiming& timing) {
  timing.Report(state, static_cast<double>(scene.OccurrenceCount()), "occurrence");
  state.counters["occurrences"] = static_cast<double>(scene.OccurrenceCount());
  state.counters["with_stickers"] = static_cast<double>(scene.OccurrencesWithStickers());
}

void BM_UpdateWalkFirst(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  PairedTiming timing;
  for (auto _ : state) {
    auto observed = std::make_unique<ObservedScene>(scene);
    BaselineWalk baseline(scene);
    timing.Run(
        state, [&] { observed->Update(scene); }, [&] { baseline.Create(); });
    observed.reset();
  }
  reportScene(state, scene, timing);
}

void BM_UpdateWalkRefresh(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  ObservedScene observed(scene);
  observed.Update(scene);
  BaselineWalk baseline(scene);
  baseline.Create();
  PairedTiming timing;
  for (auto _ : state)
    timing.Run(
        state, [&] { observed.Update(scene); }, [&] { baseline.Refresh(); });
  reportScene(state, scene, timing);
}

}  // namespace

BENCHMARK(BM_UpdateWalkFirst)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateWalkRefresh)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
