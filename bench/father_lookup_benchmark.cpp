// Father feature lookup from the bottom of node chains of depth 10, 100 and
// 1000 that carry no sticker feature, against a bare walk up the same
// parent links; and its cost per step against that at depth 10, measured in
// the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FatherFeatureLookup.h"
#include "PairedTiming.h"
#include "VisSGOccurrenceNode.h"

namespace {

// Lookups per timed batch, so that the clock's own cost is noise.
constexpr int kBatch = 256;

struct NodeChain {
  explicit NodeChain(int depth) {
    for (int i = 0; i < depth; ++i)
      _Nodes.push_back(std::make_unique<VisSGOccurrenceNode>(i ? _Nodes.back().get() : nullptr));
  }
  const VisSGOccurrenceNode* Bottom() const { return _Nodes.back().get(); }

  std::vector<std::unique_ptr<VisSGOccurrenceNode>> _Nodes;
};

// The steps the lookup cannot avoid: following each parent link to the root.
int walkUp(const VisSGOccurrenceNode* node) {
  int steps = 0;
  for (; node; node = node->_Parent) {
    benchmark::DoNotOptimize(node);
    ++steps;
  }
  return steps;
}

void lookups(const NodeChain& chain) {
  for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(FindFatherFeature(chain.Bottom()));
}

void BM_FatherFeatureLookup(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const NodeChain chain(depth), depth10(10);
  PairedTiming timing;
  double depth10Seconds = 0;
  for (auto _ : state) {
    timing.Run(
        state, [&] { lookups(chain); },
        [&] {
          for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(walkUp(chain.Bottom()));
        });
    depth10Seconds += PairedTiming::Seconds([&] { lookups(depth10); });
  }
  timing.Report(state, static_cast<double>(kBatch) * depth, "step");
  // 1 when a step costs the same at this depth as at depth 10.
  state.counters["per_step_vs_depth10"] =
      (timing.MeasuredSeconds() / depth) / (depth10Seconds / 10);
}

}  // namespace

BENCHMARK(BM_FatherFeatureLookup)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime();
