// The update walk on a real assembly: the two-cylinder engine of
// assimp-testmodels (shared parts, 198 occurrences) instanced under one root
// bag until about 1M occurrences, with its default stickers (one per
// material), beside the synthetic scene of the same size in the same run.
// First walk of a new observer, then a one-part change: the stickers of one
// part alternate and the walk runs from it, under every occurrence. A real
// mesh has thousands of faces, each of which the walk asks for its stickers;
// faces/occurrence says how many.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AssetImport.h"
#include "BenchScene.h"
#include "BenchSticker.h"
#include "DefaultStickers.h"
#include "KEL3DBagRep.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELRbaStickerFeature.h"
#include "KELRbaStickerHandler.h"
#include "PairedTiming.h"
#include "PeerScene.h"
#include "RepOccurrences.h"
#include "VisSGObserver.h"
#include "VisSGOperationContext.h"

namespace {

constexpr long kOccurrences = 1000000;

// An observer of `root` with the sticker handler registered, as a host sets one up.
struct ObservedRoot {
  explicit ObservedRoot(KELRep& root) : _Observer(root) {
    _Observer.RegisterHandler(KELRbaStickerFeature::FeatureId, &_Handler);
    _Context._Observer = &_Observer;
  }
  void Update(KELRep& rep) { _Handler.UpdateFeature(_Context, rep); }

  KELRbaStickerHandler _Handler;  // outlives the observer, which erases through it
  VisSGObserver _Observer;
  VisSGOccurrenceUpdateContext _Context;
};

// A rep whose object stickers alternate between two lists, one change a call.
class AlternatingPart {
 public:
  explicit AlternatingPart(KELRep& rep) : _Rep(rep) {
    for (int i = 0; i < 2; ++i) {
      _Lists[i] = std::make_unique<KELListPtrKELBaseUnknown>(0);
      for (int s = 0; s <= i; ++s) _Lists[i]->Append(_Sticker[s] = new BenchSticker);
    }
  }
  ~AlternatingPart() {
    _Rep.GetStickerSource().SetObjectStickers(nullptr);
    for (BenchSticker* sticker : _Sticker) sticker->Release();
  }
  KELRep& Change() {
    _Rep.GetStickerSource().SetObjectStickers(_Lists[_Next ^= 1].get());
    return _Rep;
  }

 private:
  KELRep& _Rep;
  BenchSticker* _Sticker[2] = {};
  std::unique_ptr<KELListPtrKELBaseUnknown> _Lists[2];  // hold no references
  int _Next = 0;
};

// The engine, imported once, with its default stickers, instanced under a root bag.
class EngineScene {
 public:
  EngineScene() {
    std::string error, change;
    std::vector<std::string> messages;
    _Ready = ImportAsset(KEL_ENGINE_FILE, _Engine, error, messages);
    if (!_Ready) return;
    // The first round: one sticker per material.
    const StickerSchedule schedule = DefaultStickerRounds(_Engine, "engine", change);
    for (const StickerChange& sticker : schedule.rounds.front().changes)
      Apply(sticker, schedule.Stickers(sticker));
    _Root = new KEL3DBagRep;
    for (long made = 1; made < kOccurrences; made += _Engine.Occurrences())
      _Root->AddChild(&_Engine.Root());
    for (const ImportedAssembly::Part& part : _Engine.Parts()) {
      if (part.kind == ImportedAssembly::PartKind::Mesh)
        _Recorded[part.rep]._Faces.resize(static_cast<std::size_t>(part.faces), nullptr);
      _Faces += static_cast<double>(part.faces) * static_cast<double>(part.occurrences);
      if (!_Changed || part.occurrences > _ChangedOccurrences) {
        _Changed = part.rep;
        _ChangedOccurrences = part.occurrences;
      }
    }
    _Faces /= static_cast<double>(_Engine.Occurrences());
  }
  ~EngineScene() {
    if (_Root) _Root->Release();
    for (auto& [name, sticker] : _Stickers) sticker->Release();
  }

  bool Ready() const { return _Ready; }
  KELRep& Root() const { return *_Root; }
  KELRep& MostUsedPart() const { return *_Changed; }
  // Faces the walk asks for, per occurrence of the engine.
  double FacesPerOccurrence() const { return _Faces; }
  // What `rep` hands out, as applied: lists without references, for the peer.
  const BenchRepStickers& StickersOf(const KELRep& rep) const {
    const auto recorded = _Recorded.find(&rep);
    return recorded == _Recorded.end() ? _NoStickers : recorded->second;
  }

 private:
  void Apply(const StickerChange& change, const std::vector<std::string>& stickers) {
    KELListPtrKELBaseUnknown list(0);
    for (const std::string& name : stickers) {
      BenchSticker*& sticker = _Stickers[name];
      if (!sticker) sticker = new BenchSticker;
      list.Append(sticker);
    }
    KELListPtrKELBaseUnknown* kept =
        _RecordedLists.emplace_back(std::make_unique<KELListPtrKELBaseUnknown>(list)).get();
    BenchRepStickers& recorded = _Recorded[change.rep];
    if (change.face < 0) {
      change.rep->GetStickerSource().SetObjectStickers(&list);
      recorded._Objects = kept;
    } else {
      change.rep->GetStickerSource().SetFaceStickers(change.face, &list);
      const auto face = static_cast<std::size_t>(change.face);
      if (recorded._Faces.size() <= face) recorded._Faces.resize(face + 1, nullptr);
      recorded._Faces[face] = kept;
    }
  }

  ImportedAssembly _Engine;
  std::map<std::string, BenchSticker*> _Stickers;
  std::unordered_map<const KELRep*, BenchRepStickers> _Recorded;
  std::vector<std::unique_ptr<KELListPtrKELBaseUnknown>> _RecordedLists;
  const BenchRepStickers _NoStickers;
  KELRep* _Root = nullptr;
  KELRep* _Changed = nullptr;
  long _ChangedOccurrences = 0;
  double _Faces = 0;
  bool _Ready = false;
};

const EngineScene& Engine() {
  static const EngineScene engine;
  return engine;
}

// The peer of the engine scene, built once for the process and traversed once.
PeerScene& EnginePeer(const EngineScene& engine) {
  static PeerScene peer(engine.Root(), [&engine](const KELRep& rep) -> const BenchRepStickers& {
    return engine.StickersOf(rep);
  });
  if (peer.Visits() == 0) peer.Traverse();
  return peer;
}

// Occurrences a walk started at `rep` visits below `root`.
long WalkedOccurrences(KELRep& root, KELRep& rep) {
  return CountOccurrences(root).at(&rep) * CountSubtreeOccurrences(root).at(&rep);
}

// Times both scenes in alternating order; reports ns per occurrence walked.
class TwoScenes {
 public:
  template <typename Real, typename Synthetic>
  void Run(benchmark::State& state, Real&& real, Synthetic&& synthetic) {
    double realSeconds;
    if (_Iterations++ % 2 == 0) {
      realSeconds = PairedTiming::Seconds(real);
      _SyntheticSeconds += PairedTiming::Seconds(synthetic);
    } else {
      _SyntheticSeconds += PairedTiming::Seconds(synthetic);
      realSeconds = PairedTiming::Seconds(real);
    }
    _RealSeconds += realSeconds;
    state.SetIterationTime(realSeconds);
  }
  void Report(benchmark::State& state, long realOccurrences, long syntheticOccurrences) const {
    const double real = _RealSeconds * 1e9 / (double(_Iterations) * double(realOccurrences));
    const double synthetic =
        _SyntheticSeconds * 1e9 / (double(_Iterations) * double(syntheticOccurrences));
    state.counters["ns/occurrence"] = real;
    state.counters["synthetic_ns/occurrence"] = synthetic;
    state.counters["ratio"] = real / synthetic;
    state.counters["occurrences"] = double(realOccurrences);
    state.counters["synthetic_occurrences"] = double(syntheticOccurrences);
  }

 private:
  long _Iterations = 0;
  double _RealSeconds = 0;
  double _SyntheticSeconds = 0;
};

void BM_RealAssetFirstWalk(benchmark::State& state) {
  const EngineScene& engine = Engine();
  if (!engine.Ready()) return state.SkipWithError("the engine asset could not be imported");
  const BenchScene& synthetic = BenchScene::Shared(kOccurrences);
  TwoScenes timing;
  std::unique_ptr<ObservedRoot> real, baseline;
  for (auto _ : state) {
    real.reset();
    baseline.reset();
    real = std::make_unique<ObservedRoot>(engine.Root());
    baseline = std::make_unique<ObservedRoot>(synthetic.Root());
    timing.Run(
        state, [&] { real->Update(engine.Root()); }, [&] { baseline->Update(synthetic.Root()); });
  }
  timing.Report(state, WalkedOccurrences(engine.Root(), engine.Root()),
                synthetic.OccurrenceCount());
  state.counters["faces/occurrence"] = engine.FacesPerOccurrence();
  // Nodes are found by rep and father node: the instances, all under the
  // root's node, are reached through the first one's nodes.
  state.counters["nodes"] = static_cast<double>(real->_Observer.GetNodes().size());
  state.counters["synthetic_nodes"] = static_cast<double>(baseline->_Observer.GetNodes().size());
}

void BM_RealAssetOnePartChange(benchmark::State& state) {
  const EngineScene& engine = Engine();
  if (!engine.Ready()) return state.SkipWithError("the engine asset could not be imported");
  const BenchScene& synthetic = BenchScene::Shared(kOccurrences);
  ObservedRoot real(engine.Root());
  ObservedRoot baseline(synthetic.Root());
  real.Update(engine.Root());
  baseline.Update(synthetic.Root());
  // The synthetic scene's part: the first child of the root, shared below it.
  KELRep& syntheticPart = *synthetic.Root().GetChildren()->_Reps[0];
  AlternatingPart realChange(engine.MostUsedPart());
  AlternatingPart syntheticChange(syntheticPart);
  TwoScenes timing;
  for (auto _ : state)
    timing.Run(
        state, [&] { real.Update(realChange.Change()); },
        [&] { baseline.Update(syntheticChange.Change()); });
  timing.Report(state, WalkedOccurrences(engine.Root(), engine.MostUsedPart()),
                WalkedOccurrences(synthetic.Root(), syntheticPart));
}

// The walk's figures against the peer's, with the cost per face asked.
void ReportAgainstEnginePeer(benchmark::State& state, const EngineScene& engine,
                             const PeerScene& peer, const PairedTiming& timing) {
  ReportAgainstPeer(state, static_cast<double>(WalkedOccurrences(engine.Root(), engine.Root())),
                    peer, timing);
  state.counters["faces/occurrence"] = engine.FacesPerOccurrence();
  state.counters["ns/face"] = state.counters["ns/occurrence"] / engine.FacesPerOccurrence();
  state.counters["peer_ns/face"] =
      state.counters["baseline_ns/occurrence"] / engine.FacesPerOccurrence();
}

void BM_RealAssetFirstWalkAgainstOpenSceneGraph(benchmark::State& state) {
  const EngineScene& engine = Engine();
  if (!engine.Ready()) return state.SkipWithError("the engine asset could not be imported");
  PeerScene& peer = EnginePeer(engine);
  PairedTiming timing;
  for (auto _ : state) {
    auto observed = std::make_unique<ObservedRoot>(engine.Root());
    peer.Clear();
    timing.Run(
        state, [&] { observed->Update(engine.Root()); }, [&] { peer.Traverse(); });
    observed.reset();
  }
  ReportAgainstEnginePeer(state, engine, peer, timing);
}

void BM_RealAssetRefreshAgainstOpenSceneGraph(benchmark::State& state) {
  const EngineScene& engine = Engine();
  if (!engine.Ready()) return state.SkipWithError("the engine asset could not be imported");
  PeerScene& peer = EnginePeer(engine);
  ObservedRoot observed(engine.Root());
  observed.Update(engine.Root());
  PairedTiming timing;
  for (auto _ : state)
    timing.Run(
        state, [&] { observed.Update(engine.Root()); }, [&] { peer.Traverse(); });
  ReportAgainstEnginePeer(state, engine, peer, timing);
}

}  // namespace

BENCHMARK(BM_RealAssetFirstWalk)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealAssetOnePartChange)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealAssetFirstWalkAgainstOpenSceneGraph)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealAssetRefreshAgainstOpenSceneGraph)->UseManualTime()->Unit(benchmark::kMillisecond);
