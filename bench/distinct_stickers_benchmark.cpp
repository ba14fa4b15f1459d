// A refresh walk over one rep with N distinct stickers (N = 1k to 1M), a
// thousand on each of its faces, so that the face lists chained into one
// make a list of N elements, against the same hand-outs chained, copied
// with their references and released by hand in std::vector: the cost per
// sticker stays flat only if every list grows by a constant factor.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSticker.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELSurfacicRep.h"
#include "ObservedScene.h"
#include "PairedTiming.h"

namespace {

// A face's own stickers: the same lists to hand out whatever N, so that only
// the length of the chained list changes with N. (The rep's source also
// copies all of its faces' elements on each face it is given: many faces
// would make the setting up quadratic.)
constexpr int kStickersPerFace = 1000;

// A rep with `stickers` distinct stickers, which its sticker source alone
// holds.
KELRep* repWithDistinctStickers(int stickers) {
  KELRep* rep = new KELSurfacicRep;
  KELRepStickerSource& source = rep->GetStickerSource();
  for (int face = 0; face < stickers / kStickersPerFace; ++face) {
    KELListPtrKELBaseUnknown faceStickers(0);
    for (int i = 0; i < kStickersPerFace; ++i) faceStickers.Append(new BenchSticker);
    source.SetFaceStickers(face, &faceStickers);
    for (int position = 1; position <= faceStickers.Size(); ++position)
      faceStickers[position]->Release();
  }
  return rep;
}

// What the walk's contract makes it do for that rep, with the lists in
// std::vector: the faces' hand-outs chained, the feature's old references
// dropped and its copy's taken, the chained hand-outs released.
class HandWrittenRefresh {
 public:
  explicit HandWrittenRefresh(const KELRepStickerSource& source) : _Source(source) {}
  HandWrittenRefresh(const HandWrittenRefresh&) = delete;
  HandWrittenRefresh& operator=(const HandWrittenRefresh&) = delete;
  ~HandWrittenRefresh() { releaseAll(_Held); }

  void Run() {
    std::vector<KELBaseUnknown*> chained;
    for (int face = 0; face < _Source.FaceCount(); ++face) {
      KELListPtrKELBaseUnknown* handed = _Source.HandOutFaceStickers(face);
      for (int position = 1; position <= handed->Size(); ++position)
        chained.push_back((*handed)[position]);
      delete handed;  // its references now belong to `chained`
    }
    releaseAll(_Held);
    _Held = chained;
    for (KELBaseUnknown* sticker : _Held) sticker->AddRef();
    releaseAll(chained);
  }

 private:
  static void releaseAll(const std::vector<KELBaseUnknown*>& stickers) {
    for (KELBaseUnknown* sticker : stickers) sticker->Release();
  }

  const KELRepStickerSource& _Source;
  std::vector<KELBaseUnknown*> _Held;
};

void BM_RefreshOfDistinctStickers(benchmark::State& state) {
  const int stickers = static_cast<int>(state.range(0));
  KELRep* const rep = repWithDistinctStickers(stickers);
  {
    ObservedScene observed(*rep);
    const auto walk = [&] { observed._Handler.UpdateFeature(observed._Context, *rep); };
    walk();
    HandWrittenRefresh baseline(rep->GetStickerSource());
    baseline.Run();
    PairedTiming timing;
    for (auto _ : state) timing.Run(state, walk, [&] { baseline.Run(); });
    timing.Report(state, stickers, "sticker");
  }
  rep->Release();
}

}  // namespace

BENCHMARK(BM_RefreshOfDistinctStickers)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
