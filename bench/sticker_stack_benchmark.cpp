// GetStack over chains of 1 to 64 sticker features with two object stickers
// each, and over chains of 1,000 to 60,000, against pushing the same
// stickers into a std::vector with AddRef.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSticker.h"
#include "KELRbaStickerFeature.h"
#include "PairedTiming.h"
#include "StickerListReferences.h"

namespace {

constexpr int kStickersPerFeature = 2;
// Stacks collected per timed batch, so that the clock's own cost is noise.
constexpr int kBatch = 64;

// A chain of features from a leaf (index 0) up to its root, each with its
// own stickers, and the stack that GetStack on the leaf must give.
struct FeatureChain {
  explicit FeatureChain(int length) {
    for (int i = 0; i < length; ++i) {
      auto* feature = new KELRbaStickerFeature;
      KELListPtrKELBaseUnknown stickers(0);
      for (int s = 0; s < kStickersPerFeature; ++s) {
        auto* sticker = new BenchSticker;
        _Stickers.push_back(sticker);
        stickers.Append(sticker);
      }
      feature->SetStickers(&stickers);
      if (!_Features.empty()) _Features.back()->SetFather(feature);
      _Features.push_back(feature);
    }
    // Each feature's stickers last to first, leaf first.
    for (int i = 0; i < length; ++i)
      for (int s = kStickersPerFeature - 1; s >= 0; --s)
        _Stack.push_back(_Stickers[i * kStickersPerFeature + s]);
  }
  ~FeatureChain() {
    for (KELRbaStickerFeature* feature : _Features) delete feature;
    for (KELBaseUnknown* sticker : _Stickers) sticker->Release();
  }

  std::vector<KELRbaStickerFeature*> _Features;
  std::vector<KELBaseUnknown*> _Stickers;
  std::vector<KELBaseUnknown*> _Stack;
};

void BM_GetStack(benchmark::State& state) {
  const FeatureChain chain(static_cast<int>(state.range(0)));
  KELListPtrKELBaseUnknown* stacks[kBatch];
  std::vector<KELBaseUnknown*> vectors[kBatch];
  PairedTiming timing;
  for (auto _ : state) {
    timing.Run(
        state,
        [&] {
          for (KELListPtrKELBaseUnknown*& stack : stacks) {
            stack = new KELListPtrKELBaseUnknown(0);
            chain._Features.front()->GetStack(stack);
          }
        },
        [&] {
          for (std::vector<KELBaseUnknown*>& vector : vectors) {
            vector = std::vector<KELBaseUnknown*>();
            for (KELBaseUnknown* sticker : chain._Stack) {
              sticker->AddRef();
              vector.push_back(sticker);
            }
          }
        });
    for (KELListPtrKELBaseUnknown* stack : stacks) DisposeStickerList(stack);
    for (std::vector<KELBaseUnknown*>& vector : vectors)
      for (KELBaseUnknown* sticker : vector) sticker->Release();
  }
  timing.Report(state, static_cast<double>(kBatch * chain._Stack.size()), "sticker");
}

// One stack per timing: a deep one is long enough to time. The cost per
// sticker stays flat only if the stack grows by a constant factor.
void BM_GetStackDeep(benchmark::State& state) {
  const FeatureChain chain(static_cast<int>(state.range(0)));
  PairedTiming timing;
  for (auto _ : state) {
    auto* stack = new KELListPtrKELBaseUnknown(0);
    std::vector<KELBaseUnknown*> vector;
    timing.Run(
        state, [&] { chain._Features.front()->GetStack(stack); },
        [&] {
          for (KELBaseUnknown* sticker : chain._Stack) {
            sticker->AddRef();
            vector.push_back(sticker);
          }
        });
    DisposeStickerList(stack);
    for (KELBaseUnknown* sticker : vector) sticker->Release();
  }
  timing.Report(state, static_cast<double>(chain._Stack.size()), "sticker");
}

}  // namespace

BENCHMARK(BM_GetStack)->RangeMultiplier(2)->Range(1, 64)->UseManualTime();
BENCHMARK(BM_GetStackDeep)->Arg(1000)->Arg(60000)->UseManualTime();
