// Lists of N elements (N = 1k to 1M) filled one append at a time and
// deleted, against lists of 1k filled and deleted the same way: both sides
// append the same number of elements, so that `ratio` is what an element
// costs in a list of N against one of 1k. Growth by a constant factor keeps
// it flat.

#include <benchmark/benchmark.h>

#include "KELListPtrKELBaseUnknown.h"
#include "PairedTiming.h"

namespace {

constexpr int kShortList = 1000;
// Elements appended per side and iteration, whatever N.
constexpr int kElements = 1000000;

void fillAndDrop(int lists, int length) {
  // Never dereferenced: a list only stores its pointers.
  void* const element = &lists;
  for (int list = 0; list < lists; ++list) {
    KELListPtrKELBaseUnknown filled(0);
    for (int i = 0; i < length; ++i) filled.Append(element);
    benchmark::DoNotOptimize(filled.Size());
  }
}

void BM_ListAppend(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  PairedTiming timing;
  for (auto _ : state)
    timing.Run(
        state, [&] { fillAndDrop(kElements / length, length); },
        [&] { fillAndDrop(kElements / kShortList, kShortList); });
  timing.Report(state, kElements, "element");
}

}  // namespace

BENCHMARK(BM_ListAppend)
    ->RangeMultiplier(10)
    ->Range(kShortList, kElements)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
