// NotifyObservers through a rep's tie against a direct virtual call on the
// shared notifier, bound to the same rep. The rep's one observer has a
// handler whose update does nothing, so both measure the road to the
// observer and not the update walk behind it.

#include <benchmark/benchmark.h>

#include "KEL3DBagRep.h"
#include "KELIRbaObserverNotifier.h"
#include "KELLiveTies.h"
#include "KELRbaStickerNotifier.h"
#include "PairedTiming.h"
#include "Tie_StackCtx.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"

// The module's marker. Calling it also makes the benchmark load the module,
// whose registration at load is what hands out ties.
extern "C" int HALVERIN_TOLV_INTERNAL_KELRbaObserver();

namespace {

// Calls per timed batch, so that the clock's own cost is noise.
constexpr int kBatch = 1024;

class IdleHandler : public VisSGOccurrenceFeatureGenericHandler {
 public:
  IdleHandler() : VisSGOccurrenceFeatureGenericHandler(6, 1) {}
  void UpdateFeature(const VisSGOccurrenceUpdateContext&, KELRep& rep) override {
    benchmark::DoNotOptimize(&rep);
  }
  void EraseFeature(const VisSGOperationContext&, VisSGOccurrenceNode&) override {}
  std::uint64_t GetFeatureSize(const VisSGOccurrenceFeature&) override { return 0; }
  std::uint64_t GetHandlerSize() override { return sizeof(*this); }
  VisSGOccurrenceFeature* _CreateFeature(const VisSGOperationContext&, KELRep&,
                                         VisSGOccurrenceNode*, bool, bool) override {
    return nullptr;
  }
};

void BM_NotifyObserversThroughTie(benchmark::State& state) {
  if (HALVERIN_TOLV_INTERNAL_KELRbaObserver() != 1) state.SkipWithError("not the module");
  KELRep* rep = new KEL3DBagRep;
  IdleHandler handler;
  VisSGObserver* observer = new VisSGObserver(*rep);
  observer->RegisterHandler(6, &handler);

  void* answered = nullptr;
  rep->QueryInterface(IID_KELIRbaObserverNotifier, &answered);
  auto* tie = static_cast<KELIRbaObserverNotifier*>(answered);
  const KELLiveTie* live = tie ? KELFindLiveTie(rep, IID_KELIRbaObserverNotifier) : nullptr;
  if (!live || !live->_Implementation) {
    state.SkipWithError("the module did not hand out a notifier tie");
  } else {
    auto* notifier = static_cast<KELRbaStickerNotifier*>(live->_Implementation);
    PairedTiming timing;
    for (auto _ : state)
      timing.Run(
          state,
          [&] {
            for (int i = 0; i < kBatch; ++i) tie->NotifyObservers();
          },
          [&] {
            Tie_StackCtx binding;
            binding.Run(notifier, rep);
            for (int i = 0; i < kBatch; ++i) notifier->NotifyObservers();
          });
    timing.Report(state, kBatch, "call");
  }
  if (tie) tie->Release();
  delete observer;
  rep->Release();
}

}  // namespace

BENCHMARK(BM_NotifyObserversThroughTie)->UseManualTime();
