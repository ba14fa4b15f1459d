#pragma once

#include <memory>

#include "KELBaseUnknown.h"
#include "KELRepStickerSource.h"

class KELListPtrKELBaseUnknown;
class KELRep;
class VisSGOccurrenceHook;

// A rep's children: the count first, then the array of child reps.
struct KELRepChildren {
  int _Count;
  KELRep** _Reps;
};

// What an edit of a rep's children did. Only Done changes anything.
enum class KELRepEditResult {
  Done,
  OutOfRange,  // the index is outside the children (0 to the count; to count - 1 to remove)
  Cycle,       // the child is the rep itself or has the rep below it
  // The edit came from inside a walk or a handler's call of an observer
  // (a sticker's destructor, a FeatureModified): out of contract, since the
  // tree being walked would change under the walk. Refused, and counted as
  // a contract break (KELRecordedContractBreaks).
  Refused,
};

// A node of the scene's rep tree. A rep holds one reference on each child
// it was given, and drops them when it is destroyed. It answers
// KELIRdgObject and KELIRdgGeometry as its sticker source says.
//
// What every walk step reads (the virtual table, the hook pointer, the sticker
// record's presence, the children) lies in the rep's first 64 bytes. Reps
// are not aligned beyond what `new` gives: over-aligned blocks cost more
// heap and scatter the scene (see docs/benchmarks.md). Most reps have no
// stickers: their source and facets are made on first use, in a record of
// their own.
class KELRep : public KELBaseUnknown {
 public:
  KELRep();

  using KELBaseUnknown::QueryInterface;
  // The rendering-data interfaces the sticker source answers, with a
  // reference on the rep; anything else as the runtime answers it.
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  KELMetaClass* GetClassMeta() override;
  static KELMetaClass* MetaObject();

  // Null while the rep has no child.
  virtual const KELRepChildren* GetChildren();
  // Edits of the children. Every observer that shows this rep hears of the
  // edit through its hook, before InsertChild or RemoveChild returns: the
  // occurrences below the children that become visible are shown under each
  // of its occurrences, those below the children that stop being visible
  // are destroyed, nodes and features with them. Walks of children stop at
  // the first null child, so a null child hides those after it.
  //
  // Inserts `child` at `index` (0 to the count) and takes a reference on
  // it. A null child is inserted too: the children after it are hidden. A
  // failed allocation throws std::bad_alloc and changes nothing. Costs the
  // occurrences shown, the reps below the child (the cycle check, which a
  // rep that no rep holds as a child skips) and the children that move.
  KELRepEditResult InsertChild(int index, KELRep* child);
  // Removes the child at `index` (0 to count - 1) and drops the reference
  // on it. Removing the first null child shows those up to the next one,
  // which may fail to allocate like an insertion.
  KELRepEditResult RemoveChild(int index);
  // InsertChild at the end.
  KELRepEditResult AddChild(KELRep* child);

  // What the rendering-data interfaces hand out: by default what the
  // sticker source holds. Outs are left alone when there is no list.
  virtual HRESULT GetObjectStickers(KELListPtrKELBaseUnknown** stickers);
  virtual HRESULT GetFaceCount(int* count);
  virtual HRESULT GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers);

  // Made on first call.
  KELRepStickerSource& GetStickerSource();

  // Null while no observer shows the rep. The scene graph sets it and keeps
  // the hook's storage; the rep only carries the pointer.
  VisSGOccurrenceHook* _Hook;

 protected:
  ~KELRep() override;

 private:
  struct Stickers;

  // The children before the first null one: those that walks visit.
  int VisibleChildCount() const;
  // Room for one more child; a failed allocation leaves the array as it was.
  void ReserveChild();

  // Its array is the rep's own, _ChildCapacity long.
  KELRepChildren _Children;
  std::unique_ptr<Stickers> _Stickers;  // null: answers neither interface
  int _ChildCapacity;
  // The child slots of other reps that hold this one: a rep in none lies
  // below no rep, and the cycle check for it needs no search.
  int _ParentSlots;
  // Null children: without any, every child is visible and no edit scans
  // the array for the first null one.
  int _NullChildren;
};
