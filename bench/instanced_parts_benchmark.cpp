// One mesh under N sibling bags (10k to 1M placements): the first walk of
// a new observer and the refresh walk, in ns per occurrence, each against the
// same walk over 10k placements timed in the same run: the cost of an
// occurrence must not grow with the number of its rep's other occurrences.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "InstancedParts.h"
#include "KELRbaStickerFeature.h"
#include "KELRbaStickerHandler.h"
#include "PairedTiming.h"
#include "VisSGObserver.h"
#include "VisSGOperationContext.h"

namespace {

constexpr long kReference = 10000;

const InstancedParts& shared(long placements) {
  static std::map<long, std::unique_ptr<InstancedParts>> scenes;
  std::unique_ptr<InstancedParts>& kept = scenes[placements];
  if (!kept) kept = std::make_unique<InstancedParts>(placements);
  return *kept;
}

struct Observed {
  explicit Observed(const InstancedParts& parts) : _Parts(parts), _Observer(parts.Root()) {
    _Observer.RegisterHandler(KELRbaStickerFeature::FeatureId, &_Handler);
    _Context._Observer = &_Observer;
  }
  void Walk() { _Handler.UpdateFeature(_Context, _Parts.Root()); }
  const InstancedParts& _Parts;
  KELRbaStickerHandler _Handler;
  VisSGObserver _Observer;
  VisSGOccurrenceUpdateContext _Context;
};

void report(benchmark::State& state, const InstancedParts& parts, const PairedTiming& timing) {
  const double occurrences = static_cast<double>(parts.OccurrenceCount());
  const double reference = static_cast<double>(shared(kReference).OccurrenceCount());
  state.counters["ns/occurrence"] =
      timing.MeasuredSeconds() * 1e9 / (static_cast<double>(state.iterations()) * occurrences);
  // 1 when an occurrence costs what it costs among 10k placements.
  state.counters["per_occurrence_vs_10k"] =
      (timing.MeasuredSeconds() / occurrences) / (timing.BaselineSeconds() / reference);
  state.counters["occurrences"] = occurrences;
}

void BM_InstancedPartsFirstWalk(benchmark::State& state) {
  const InstancedParts& parts = shared(state.range(0));
  const InstancedParts& reference = shared(kReference);
  PairedTiming timing;
  for (auto _ : state) {
    auto observed = std::make_unique<Observed>(parts);
    auto referenceObserved = std::make_unique<Observed>(reference);
    timing.Run(
        state, [&] { observed->Walk(); }, [&] { referenceObserved->Walk(); });
  }
  report(state, parts, timing);
}

void BM_InstancedPartsRefresh(benchmark::State& state) {
  const InstancedParts& parts = shared(state.range(0));
  const InstancedParts& reference = shared(kReference);
  Observed observed(parts), referenceObserved(reference);
  observed.Walk();
  referenceObserved.Walk();
  PairedTiming timing;
  for (auto _ : state)
    timing.Run(
        state, [&] { observed.Walk(); }, [&] { referenceObserved.Walk(); });
  report(state, parts, timing);
}

}  // namespace

BENCHMARK(BM_InstancedPartsFirstWalk)
    ->RangeMultiplier(10)
    ->Range(kReference, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstancedPartsRefresh)
    ->RangeMultiplier(10)
    ->Range(kReference, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
