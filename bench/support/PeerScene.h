#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <osg/Group>
#include <osg/Referenced>
#include <osg/ref_ptr>
#include <unordered_map>
#include <vector>

#include "BenchScene.h"

class PairedTiming;

// The update walk's job done by a general scene graph, OpenSceneGraph, on
// the same trees: the reps as osg::Group nodes (a shared rep is one node with
// several parents, so a traversal visits it once per occurrence, as the walk
// does), the stickers as osg::Referenced objects. A traversal gives every
// node that has stickers a new vector of references to its object stickers
// and one to its faces' stickers, and a link to the nearest node above that
// has stickers.
class PeerScene {
 public:
  // What each rep of the tree hands out, as the tree's builder recorded it.
  using StickersOfRep = std::function<const BenchRepStickers&(const KELRep&)>;

  PeerScene(KELRep& root, const StickersOfRep& stickersOf);
  explicit PeerScene(const BenchScene& scene);
  PeerScene(const PeerScene&) = delete;
  PeerScene& operator=(const PeerScene&) = delete;

  // The peer of BenchScene::Shared(occurrences), traversed once, built once
  // for the whole benchmark process and kept.
  static PeerScene& Shared(long occurrences);

  void Traverse();
  // Drops what the traversals gave, as before the first one.
  void Clear();
  // Nodes visited by one traversal.
  long Visits() const { return _Visits; }

 private:
  using StickerList = std::vector<osg::ref_ptr<osg::Referenced>>;
  class StickerGroup;
  class StickerVisitor;

  StickerList Copy(KELListPtrKELBaseUnknown* list);
  StickerGroup* Mirror(KELRep& rep, const StickersOfRep& stickersOf);

  std::unordered_map<const KELBaseUnknown*, osg::ref_ptr<osg::Referenced>> _Stickers;
  std::unordered_map<const KELRep*, osg::ref_ptr<osg::Group>> _Nodes;
  osg::Group* _Root = nullptr;
  long _Visits = 0;
};

// Reports a walk of `occurrences` occurrences timed against the peer's
// traversal: `ours/peer` and the peer's visits.
void ReportAgainstPeer(benchmark::State& state, double occurrences, const PeerScene& peer,
                       const PairedTiming& timing);
