// Heap held by the observer (per occurrence) and by the scene (per rep) at
// 1M occurrences, counted through a counting global allocator (as the
// allocator sized the blocks), and the growth of the peak resident size.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchScene.h"
#include "CountingAllocator.h"
#include "KELRbaStickerFeature.h"
#include "KELRep.h"
#include "ObservedScene.h"
#include "ResidentMemory.h"
#include "VisSGOccurrenceNode.h"

namespace {

constexpr long kOccurrences = 1000000;

long bytesLive() { return CurrentHeapCounts()._BytesLive; }

// The observer as built, and after its first walk with the features (the
// module's, not the observer's) erased again: what remains is the tree, its
// indexes and the nodes the walk made.
void BM_ObserverMemory(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  const auto occurrences = static_cast<double>(scene.OccurrenceCount());
  for (auto _ : state) {
    ResetPeakResidentBytes();
    const long residentBefore = ResidentBytes();
    const long before = bytesLive();
    auto observed = std::make_unique<ObservedScene>(scene);
    const long built = bytesLive() - before;
    observed->Update(scene);
    const long peak = PeakResidentBytes() - residentBefore;
    long nodes = 0;
    for (VisSGOccurrenceNode* node : observed->_Observer.GetNodes()) {
      ++nodes;
      if (node->GetFeature(KELRbaStickerFeature::FeatureFlag))
        observed->_Handler.EraseFeature(observed->_Context, *node);
    }
    const long held = bytesLive() - before;
    observed.reset();
    state.counters["bytes/occurrence"] = static_cast<double>(held) / occurrences;
    state.counters["built_bytes/occurrence"] = static_cast<double>(built) / occurrences;
    // Features and lists included: the resident size cannot tell them apart.
    state.counters["peak_rss_with_features/occurrence"] = static_cast<double>(peak) / occurrences;
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["occurrences"] = occurrences;
  }
}

// Everything the reps hold (the reps, their children arrays, their sticker
// sources with their lists): what releasing them frees. The peak resident
// size also holds the scene's own record of the stickers.
void BM_SceneMemory(benchmark::State& state) {
  for (auto _ : state) {
    ResetPeakResidentBytes();
    const long residentBefore = ResidentBytes();
    auto scene = std::make_unique<BenchScene>(state.range(0));
    const long peak = PeakResidentBytes() - residentBefore;
    const auto reps = static_cast<double>(scene->RepCount());
    const long withReps = bytesLive();
    scene->ReleaseReps();
    const long repBytes = withReps - bytesLive();
    state.counters["bytes/rep"] = static_cast<double>(repBytes) / reps;
    state.counters["rep_object_bytes"] = static_cast<double>(sizeof(KELRep));
    state.counters["peak_rss_with_record/rep"] = static_cast<double>(peak) / reps;
    state.counters["reps"] = reps;
  }
}

}  // namespace

BENCHMARK(BM_ObserverMemory)->Arg(kOccurrences)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneMemory)->Arg(kOccurrences)->Iterations(1)->Unit(benchmark::kMillisecond);
