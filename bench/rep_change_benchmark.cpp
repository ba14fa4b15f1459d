// A change on one rep of a scene of about 1M occurrences, first walk done,
// through the real road: new object stickers on the rep, QueryInterface for
// the notifier, NotifyObservers, Release. The walk behind it visits the
// rep's occurrences and their subtrees; a general scene graph that
// re-traverses does the whole scene (PeerScene), timed in the same run.
//
// Cases: a leaf rep with one occurrence, a leaf with many, a rep in the
// middle, the root.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

#include "BenchScene.h"
#include "BenchSticker.h"
#include "KELIRbaObserverNotifier.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELRep.h"
#include "ObservedScene.h"
#include "PairedTiming.h"
#include "PeerScene.h"
#include "StickerListReferences.h"

// The module's marker. Calling it also makes the benchmark load the module,
// whose registration at load is what hands out the notifier.
extern "C" int HALVERIN_TOLV_INTERNAL_KELRbaObserver();

namespace {

constexpr long kOccurrences = 1000000;

KELRep* childAt(KELRep& rep, int index) {
  const KELRepChildren* children = rep.GetChildren();
  return children && index < children->_Count ? children->_Reps[index] : nullptr;
}

// Down the child slot `index` for at most `levels` levels.
KELRep& descend(KELRep& from, int index, int levels) {
  KELRep* rep = &from;
  for (int level = 0; level < levels; ++level)
    if (KELRep* child = childAt(*rep, index)) rep = child;
  return *rep;
}

// How many occurrences a walk from `rep` visits: each of the rep's
// occurrences and every occurrence below it.
long visitedBy(const BenchScene& scene, const KELRep& rep) {
  long occurrencesOfRep = 0, subtree = 0;
  std::function<long(KELRep&)> unfold = [&](KELRep& at) -> long {
    long below = 1;
    if (const KELRepChildren* children = at.GetChildren())
      for (int i = 0; i < children->_Count && children->_Reps[i]; ++i)
        below += unfold(*children->_Reps[i]);
    if (&at == &rep) {
      ++occurrencesOfRep;
      subtree = below;
    }
    return below;
  };
  unfold(scene.Root());
  return occurrencesOfRep * subtree;
}

// Two object-sticker lists that the changes alternate between.
struct ChangeStickers {
  ChangeStickers() {
    for (KELListPtrKELBaseUnknown*& list : _Lists) {
      list = new KELListPtrKELBaseUnknown(0);
      for (int i = 0; i < 2; ++i) list->Append(new BenchSticker);
    }
  }
  ~ChangeStickers() {
    for (KELListPtrKELBaseUnknown* list : _Lists) DisposeStickerList(list);
  }
  KELListPtrKELBaseUnknown* _Lists[2];
};

// One change through the road a component takes.
void changeAndNotify(KELRep& rep, const KELListPtrKELBaseUnknown* stickers) {
  rep.GetStickerSource().SetObjectStickers(stickers);
  void* answered = nullptr;
  rep.QueryInterface(IID_KELIRbaObserverNotifier, &answered);
  auto* notifier = static_cast<KELIRbaObserverNotifier*>(answered);
  notifier->NotifyObservers();
  notifier->Release();
}

void BM_OneRepChange(benchmark::State& state) {
  if (HALVERIN_TOLV_INTERNAL_KELRbaObserver() != 1) state.SkipWithError("not the module");
  const BenchScene& scene = BenchScene::Shared(kOccurrences);
  ObservedScene::Shared(kOccurrences);  // the first walk, done once
  PeerScene& peer = PeerScene::Shared(kOccurrences);

  KELRep& root = scene.Root();
  KELRep* reps[] = {&descend(root, 1, 64), &descend(root, 0, 64), &descend(root, 1, 3), &root};
  KELRep& rep = *reps[state.range(0)];
  const long visited = visitedBy(scene, rep);

  // The peer's full traversal, a few times in the same run.
  double peerSeconds = 1e30;
  for (int run = 0; run < 3; ++run)
    peerSeconds = std::min(peerSeconds, PairedTiming::Seconds([&] { peer.Traverse(); }));

  ChangeStickers stickers;
  // The first change may create features; the measured ones refresh them.
  changeAndNotify(rep, stickers._Lists[0]);
  const int batch = visited < 1000 ? 256 : 1;
  long changes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const double batchSeconds = PairedTiming::Seconds([&] {
      for (int i = 0; i < batch; ++i) changeAndNotify(rep, stickers._Lists[++changes % 2]);
    });
    seconds += batchSeconds;
    state.SetIterationTime(batchSeconds);
  }
  // The rep hands out what the scene recorded for it again, for the next case.
  changeAndNotify(rep, scene.StickersOf(rep)._Objects);

  const double perChange = seconds / static_cast<double>(changes);
  state.counters["visited"] = static_cast<double>(visited);
  state.counters["ns/change"] = perChange * 1e9;
  state.counters["ns/visited"] = perChange * 1e9 / static_cast<double>(visited);
  state.counters["peer_ms"] = peerSeconds * 1e3;
  state.counters["ours/peer"] = perChange / peerSeconds;
}

}  // namespace

BENCHMARK(BM_OneRepChange)
    ->ArgName("leaf1_leafmany_middle_root")
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
