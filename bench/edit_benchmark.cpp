// Edits of an observed scene: a subtree of k occurrences (k = 1 to 100k) is
// inserted under the root of the balanced scene of 10k or 1M occurrences,
// walked (its nodes and features made, untimed) and removed again, in ns per
// occurrence added or removed. The cost of an occurrence must neither grow
// with k nor with the scene.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "BenchScene.h"
#include "BenchSticker.h"
#include "KEL3DBagRep.h"
#include "KELListPtrKELBaseUnknown.h"
#include "ObservedScene.h"
#include "PairedTiming.h"

namespace {

// A bag over k - 1 leaves, each with an object sticker (one sticker for all).
class Subtree {
 public:
  explicit Subtree(long occurrences) : _Sticker(new BenchSticker), _Top(new KEL3DBagRep) {
    KELListPtrKELBaseUnknown stickers(0);
    stickers.Append(_Sticker);
    for (long leaf = 1; leaf < occurrences; ++leaf) {
      KELRep* rep = new KEL3DBagRep;
      rep->GetStickerSource().SetObjectStickers(&stickers);
      _Top->AddChild(rep);
      rep->Release();
    }
  }
  Subtree(const Subtree&) = delete;
  Subtree& operator=(const Subtree&) = delete;
  ~Subtree() {
    _Top->Release();
    _Sticker->Release();
  }
  KELRep& Top() const { return *_Top; }

 private:
  KELBaseUnknown* _Sticker;
  KELRep* _Top;
};

// The root occurs once: the subtree's occurrences are added once.
void BM_EditSubtree(benchmark::State& state) {
  const long sceneSize = state.range(0);
  const long k = state.range(1);
  ObservedScene& observed = ObservedScene::Shared(sceneSize);
  const BenchScene& scene = BenchScene::Shared(sceneSize);
  KELRep& root = scene.Root();
  Subtree subtree(k);
  double insertSeconds = 0, removeSeconds = 0;
  for (auto _ : state) {
    const int at = root.GetChildren()->_Count;
    const double inserted = PairedTiming::Seconds([&] { root.InsertChild(at, &subtree.Top()); });
    observed._Handler.UpdateFeature(observed._Context, subtree.Top());
    const double removed = PairedTiming::Seconds([&] { root.RemoveChild(at); });
    insertSeconds += inserted;
    removeSeconds += removed;
    state.SetIterationTime(inserted + removed);
  }
  const double occurrences = static_cast<double>(state.iterations()) * static_cast<double>(k);
  state.counters["insert_ns/occurrence"] = insertSeconds * 1e9 / occurrences;
  state.counters["remove_ns/occurrence"] = removeSeconds * 1e9 / occurrences;
  state.counters["scene_occurrences"] = static_cast<double>(scene.OccurrenceCount());
}

}  // namespace

BENCHMARK(BM_EditSubtree)
    ->ArgsProduct({{10000, 1000000}, {1, 100, 10000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
