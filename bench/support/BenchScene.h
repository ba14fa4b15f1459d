#pragma once

#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

class KELBaseUnknown;
class KELListPtrKELBaseUnknown;
class KELRep;

// What one rep hands out, as the scene set it up. The scene keeps these
// lists itself (one reference per element) so that a baseline can do the
// rep's work without asking the rep.
struct BenchRepStickers {
  KELListPtrKELBaseUnknown* _Objects = nullptr;   // null: no object-sticker list
  std::vector<KELListPtrKELBaseUnknown*> _Faces;  // by face, null: no list; empty: no geometry

  bool Any() const { return _Objects || !_Faces.empty(); }
};

// A balanced rep tree of about `occurrences` occurrences (1k to 1M): every
// inner rep has ten child slots, and the tenth shows the first child again,
// so shared reps occur under several fathers at every level. About 20% of
// the reps hand out 1 to 4 object stickers and about 10% stickers on 1 to 8
// of their 8 faces, drawn from a pool of shared stickers with a fixed seed.
class BenchScene {
  using StickersOfRep = std::unordered_map<const KELRep*, const BenchRepStickers*>;

 public:
  explicit BenchScene(long occurrences);
  BenchScene(const BenchScene&) = delete;
  BenchScene& operator=(const BenchScene&) = delete;
  ~BenchScene();

  // The scene built once per size for the whole benchmark process.
  static const BenchScene& Shared(long occurrences);

  KELRep& Root() const { return *_Root; }
  long RepCount() const { return static_cast<long>(_Stickers.size()); }
  // Drops the scene's reference on the root, and with it every rep: what
  // remains is the scene's own record of what the reps hand out. Root() is
  // not to be used after.
  void ReleaseReps();
  long OccurrenceCount() const { return static_cast<long>(_ByOccurrence.size()); }
  // The stickers of each occurrence's rep, depth first, children in order:
  // the order in which the update walk reaches them.
  const std::vector<const BenchRepStickers*>& ByOccurrence() const { return _ByOccurrence; }
  // What `rep`, a rep of this scene, hands out.
  const BenchRepStickers& StickersOf(const KELRep& rep) const { return *_Index.at(&rep); }
  // Occurrences whose rep hands out at least one list.
  long OccurrencesWithStickers() const { return _OccurrencesWithStickers; }

 private:
  KELRep* MakeRep(bool inner);
  void Unfold(KELRep& rep);

  KELRep* _Root = nullptr;
  std::vector<KELBaseUnknown*> _Pool;
  std::vector<std::unique_ptr<BenchRepStickers>> _Stickers;
  StickersOfRep _Index;
  std::vector<const BenchRepStickers*> _ByOccurrence;
  long _OccurrencesWithStickers = 0;
  std::mt19937 _Draw{0x5eed};  // fixed seed: the same scene in every run
};
