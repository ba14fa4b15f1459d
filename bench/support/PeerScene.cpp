/*
 * Mirrors a rep tree as an OpenSceneGraph graph and runs a comparable sticker update on it. Mirror
 * makes one group per rep and fills its source lists; Traverse then copies these into the group's
 * result fields. Shared reps become shared groups, so a traversal visits a group once per
 * occurrence and overwrites its results, leaving those of the last visit.
 */
#include "PeerScene.h"

#include <map>
#include <memory>
#include <osg/NodeVisitor>

#include "KELListPtrKELBaseUnknown.h"
#include "KELRep.h"
#include "PairedTiming.h"

class PeerScene::StickerGroup : public osg::Group {
 public:
  StickerList _ObjectSource;
  std::vector<StickerList> _FaceSources;  // faces without stickers: empty
  bool _HasStickers = false;

  // What a traversal gives the node.
  StickerList _Stickers;
  StickerList _FaceStickers;
  // Not a counted reference; null when no group above on the visited path has stickers.
  StickerGroup* _Above = nullptr;

 protected:
  ~StickerGroup() override = default;
};

class PeerScene::StickerVisitor : public osg::NodeVisitor {
 public:
  StickerVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

  void apply(osg::Group& group) override {
    ++_Visits;
    auto& node = static_cast<StickerGroup&>(group);
    // A group without stickers leaves _Nearest alone, so it is skipped in the chain: with A and C
    // having stickers and B between them none, C gets A as _Above.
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
    // Restored so that the next sibling sees the group above both, not this one.
    _Nearest = above;
  }

  long _Visits = 0;

 private:
  StickerGroup* _Nearest = nullptr;
};

PeerScene::PeerScene(KELRep& root, const StickersOfRep& stickersOf) {
  _Root = Mirror(root, stickersOf);
}

// The lambda's explicit return type matters: without it the record would be returned as a copy
// instead of a reference to the scene's own.
PeerScene::PeerScene(const BenchScene& scene)
    : PeerScene(scene.Root(), [&scene](const KELRep& rep) -> const BenchRepStickers& {
        return scene.StickersOf(rep);
      }) {}

PeerScene& PeerScene::Shared(long occurrences) {
  static std::map<long, std::unique_ptr<PeerScene>> peers;
  std::unique_ptr<PeerScene>& kept = peers[occurrences];
  if (!kept) {
    kept = std::make_unique<PeerScene>(BenchScene::Shared(occurrences));
    kept->Traverse();
  }
  return *kept;
}

void PeerScene::Traverse() {
  StickerVisitor visitor;
  _Root->accept(visitor);
  _Visits = visitor._Visits;
}

// Drops the results but keeps the sources, so a later Traverse fills the groups as a first one
// does.
void PeerScene::Clear() {
  for (auto& [rep, group] : _Nodes) {
    auto& node = static_cast<StickerGroup&>(*group);
    node._Stickers = StickerList();
    node._FaceStickers = StickerList();
    node._Above = nullptr;
  }
}

PeerScene::StickerList PeerScene::Copy(KELListPtrKELBaseUnknown* list) {
  StickerList copy;
  for (int position = 1; list && position <= list->Size(); ++position) {
    osg::ref_ptr<osg::Referenced>& sticker = _Stickers[(*list)[position]];
    if (!sticker) sticker = new osg::Referenced;
    copy.push_back(sticker);
  }
  return copy;
}

PeerScene::StickerGroup* PeerScene::Mirror(KELRep& rep, const StickersOfRep& stickersOf) {
  osg::ref_ptr<osg::Group>& kept = _Nodes[&rep];
  if (kept) return static_cast<StickerGroup*>(kept.get());  // a shared rep
  auto* node = new StickerGroup;
  // Stored before the children are mirrored, so _Nodes already holds a reference when the raw
  // pointer is returned and passed to addChild.
  kept = node;
  const BenchRepStickers& stickers = stickersOf(rep);
  node->_HasStickers = stickers.Any();
  node->_ObjectSource = Copy(stickers._Objects);
  for (KELListPtrKELBaseUnknown* face : stickers._Faces) node->_FaceSources.push_back(Copy(face));
  if (const KELRepChildren* children = rep.GetChildren())
    for (int i = 0; i < children->_Count && children->_Reps[i]; ++i)
      node->addChild(Mirror(*children->_Reps[i], stickersOf));
  return node;
}

void ReportAgainstPeer(benchmark::State& state, double occurrences, const PeerScene& peer,
                       const PairedTiming& timing) {
  timing.Report(state, occurrences, "occurrence");
  // Report has to run first, as it writes the ratio renamed here; 2 s measured against 4 s gives
  // 0.5.
  state.counters["ours/peer"] = state.counters["ratio"];
  state.counters.erase("ratio");
  state.counters["peer_visits"] = static_cast<double>(peer.Visits());
}
