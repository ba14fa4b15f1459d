// The refresh job done by a general scene graph, OpenSceneGraph, on the same
// trees: the reps as osg::Group nodes (a shared rep is one node with several
// parents), the stickers as osg::Referenced objects, and a NodeVisitor that
// gives every node a fresh copy of its stickers (osg::ref_ptr lists) and a
// link to the nearest node above that has stickers. Ours: a refresh walk of
// the sticker handler over the same scene.

#include <benchmark/benchmark.h>

#include <osg/Group>
#include <osg/NodeVisitor>
#include <osg/Referenced>
#include <osg/ref_ptr>
#include <unordered_map>
#include <vector>

#include "BenchScene.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELRbaStickerHandler.h"
#include "KELRep.h"
#include "ObservedScene.h"
#include "PairedTiming.h"
#include "VisSGObserver.h"
#include "VisSGOperationContext.h"

namespace {

using StickerList = std::vector<osg::ref_ptr<osg::Referenced>>;

class StickerGroup : public osg::Group {
 public:
  StickerList _ObjectSource;
  std::vector<StickerList> _FaceSources;  // faces without stickers: empty
  bool _HasStickers = false;

  // What the visitor gives the node at each visit.
  StickerList _Stickers;
  StickerList _FaceStickers;
  StickerGroup* _Above = nullptr;

 protected:
  ~StickerGroup() override = default;
};

class StickerVisitor : public osg::NodeVisitor {
 public:
  StickerVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

  void apply(osg::Group& group) override {
    auto& node = static_cast<StickerGroup&>(group);
    if (!node._HasStickers) {
      traverse(group);
      return;
    }
    node._Stickers = StickerList(node._ObjectSource);
    StickerList faces;
    for (const StickerList& face : node._FaceSources)
      faces.insert(faces.end(), face.begin(), face.end());
    node._FaceStickers = std::move(faces);
    node._Above = _Nearest;
    StickerGroup* const above = _Nearest;
    _Nearest = &node;
    traverse(group);
    _Nearest = above;
  }

 private:
  StickerGroup* _Nearest = nullptr;
};

// The scene's rep tree mirrored as OpenSceneGraph nodes.
class PeerScene {
 public:
  explicit PeerScene(const BenchScene& scene) : _Scene(scene) { _Root = Mirror(scene.Root()); }

  void Refresh() {
    StickerVisitor visitor;
    _Root->accept(visitor);
  }

 private:
  StickerList Copy(const KELListPtrKELBaseUnknown* list) {
    StickerList copy;
    for (int position = 1; list && position <= list->Size(); ++position) {
      osg::ref_ptr<osg::Referenced>& sticker = _Stickers[(*list)[position]];
      if (!sticker) sticker = new osg::Referenced;
      copy.push_back(sticker);
    }
    return copy;
  }

  StickerGroup* Mirror(KELRep& rep) {
    osg::ref_ptr<StickerGroup>& node = _Nodes[&rep];
    if (node) return node.get();  // a shared rep: one node, several parents
    node = new StickerGroup;
    const BenchRepStickers& stickers = _Scene.StickersOf(rep);
    node->_HasStickers = stickers.Any();
    node->_ObjectSource = Copy(stickers._Objects);
    for (const KELListPtrKELBaseUnknown* face : stickers._Faces)
      node->_FaceSources.push_back(Copy(face));
    if (const KELRepChildren* children = rep.GetChildren())
      for (int i = 0; i < children->_Count && children->_Reps[i]; ++i)
        node->addChild(Mirror(*children->_Reps[i]));
    return node.get();
  }

  const BenchScene& _Scene;
  std::unordered_map<const KELBaseUnknown*, osg::ref_ptr<osg::Referenced>> _Stickers;
  std::unordered_map<const KELRep*, osg::ref_ptr<StickerGroup>> _Nodes;
  StickerGroup* _Root = nullptr;
};

void BM_RefreshAgainstOpenSceneGraph(benchmark::State& state) {
  const BenchScene& scene = BenchScene::Shared(state.range(0));
  ObservedScene observed(scene);
  observed.Update(scene);
  PeerScene peer(scene);
  peer.Refresh();
  PairedTiming timing;
  for (auto _ : state)
    timing.Run(
        state, [&] { observed.Update(scene); }, [&] { peer.Refresh(); });
  timing.Report(state, static_cast<double>(scene.OccurrenceCount()), "occurrence");
  state.counters["ours/peer"] = state.counters["ratio"];
  state.counters.erase("ratio");
}

}  // namespace

BENCHMARK(BM_RefreshAgainstOpenSceneGraph)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
