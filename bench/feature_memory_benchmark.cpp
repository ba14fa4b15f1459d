// Heap held by sticker features and heap traffic of the update walk,
// measured with a counting allocator, each against a hand-written baseline.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BaselineWalk.h"
#include "BenchScene.h"
#include "BenchSticker.h"
#include "CountingAllocator.h"
#include "KELRbaStickerHandler.h"
#include "ObservedScene.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOperationContext.h"

namespace {

// The least a feature with two stickers needs, written by hand: the sticker
// vector, a slot for the face stickers and the father link.
struct MinimalFeature {
  std::vector<KELBaseUnknown*> _Stickers;
  std::vector<KELBaseUnknown*>* _FaceStickers;
  MinimalFeature* _Father;
};

// `units` and `baselineUnits`: what each side made (features, records).
void reportHeld(benchmark::State& state, const HeldBlocks& held, double units,
                const HeldBlocks& baseline, double baselineUnits, const std::string& unit) {
  if (!held._Complete || !baseline._Complete) state.SkipWithError("trace overflowed");
  const double bytes = static_cast<double>(held._BytesRequested) / units;
  const double baselineBytes = static_cast<double>(baseline._BytesRequested) / baselineUnits;
  state.counters["bytes/" + unit] = bytes;
  state.counters["usable_bytes/" + unit] = static_cast<double>(held._BytesUsable) / units;
  state.counters["blocks/" + unit] = static_cast<double>(held._Blocks) / units;
  state.counters["baseline_bytes/" + unit] = baselineBytes;
  state.counters["ratio"] = bytes / baselineBytes;
}

void BM_FeatureWithTwoStickers(benchmark::State& state) {
  KELBaseUnknown* stickers[2] = {new BenchSticker, new BenchSticker};
  KELListPtrKELBaseUnknown list(0);
  for (KELBaseUnknown* sticker : stickers) list.Append(sticker);
  HeldBlocks held, baseline;
  for (auto _ : state) {
    BeginHeldTrace();
    auto* feature = new KELRbaStickerFeature;
    feature->SetStickers(&list);
    held = EndHeldTrace();

    BeginHeldTrace();
    auto* minimal = new MinimalFeature{{stickers[0], stickers[1]}, nullptr, nullptr};
    for (KELBaseUnknown* sticker : stickers) sticker->AddRef();
    baseline = EndHeldTrace();

    delete feature;
    for (KELBaseUnknown* sticker : minimal->_Stickers) sticker->Release();
    delete minimal;
  }
  reportHeld(state, held, 1, baseline, 1, "feature");
  for (KELBaseUnknown* sticker : stickers) sticker->Release();
}

// All that the first walk leaves behind (features, lists, the nodes made for
// them and the observer's records of those nodes), per feature created.
void BM_FirstWalkHeld(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  HeldBlocks held, baseline;
  const long records = scene.OccurrencesWithStickers();
  long features = 0;
  for (auto _ : state) {
    auto observed = std::make_unique<ObservedScene>(scene);
    BeginHeldTrace();
    observed->Update(scene);
    held = EndHeldTrace();
    features = 0;
    for (const VisSGOccurrenceNode* node : observed->_Observer.GetNodes())
      if (node->GetFeature(KELRbaStickerFeature::FeatureFlag)) ++features;
    BaselineWalk walk(scene);
    BeginHeldTrace();
    walk.Create();
    baseline = EndHeldTrace();
  }
  // A shared rep shown twice under one father has one node there, so the
  // walk makes fewer features than the baseline makes records.
  reportHeld(state, held, static_cast<double>(features), baseline, static_cast<double>(records),
             "feature");
  state.counters["features"] = static_cast<double>(features);
}

// Heap allocations of a refresh walk per occurrence that has a feature.
void BM_RefreshAllocations(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  ObservedScene observed(scene);
  observed.Update(scene);
  BaselineWalk walk(scene);
  walk.Create();
  long allocations = 0, baselineAllocations = 0;
  for (auto _ : state) {
    const HeapCounts before = CurrentHeapCounts();
    observed.Update(scene);
    const HeapCounts between = CurrentHeapCounts();
    walk.Refresh();
    const HeapCounts after = CurrentHeapCounts();
    allocations += between._Allocations - before._Allocations;
    baselineAllocations += after._Allocations - between._Allocations;
  }
  const double refreshed = static_cast<double>(state.iterations()) *
                           static_cast<double>(scene.OccurrencesWithStickers());
  state.counters["allocations/refreshed"] = allocations / refreshed;
  state.counters["baseline_allocations/refreshed"] = baselineAllocations / refreshed;
  state.counters["ratio"] =
      static_cast<double>(allocations) / static_cast<double>(baselineAllocations);
}

}  // namespace

BENCHMARK(BM_FeatureWithTwoStickers)->Iterations(10);
BENCHMARK(BM_FirstWalkHeld)->Arg(1000)->Iterations(3);
BENCHMARK(BM_RefreshAllocations)->Arg(10000)->Arg(100000)->Iterations(5);
