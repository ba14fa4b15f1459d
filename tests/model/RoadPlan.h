#pragma once

#include <optional>
#include <vector>

// A whole-road scenario as plain data: the scene that is built, and the
// operations applied to it. Both the real scene and the reference model are
// made from it, so a plan replays exactly.

// A sticker list by sticker index; -1 is a null element.
using PlannedList = std::vector<int>;

// What a rep hands out through its rendering-data interfaces.
struct StickerPlan {
  bool answersObject = false;
  std::optional<PlannedList> objectStickers;  // nullopt: the interface gives no list
  bool answersGeometry = false;
  int faceCount = 0;  // zero or negative: no face is asked for
  // By face; a face at or past faceCount is held but never handed out.
  std::vector<std::optional<PlannedList>> faces;
};

// Plain reps are not extended by the notifier: they answer no
// KELIRbaObserverNotifier.
enum class RepClass { Bag, Surfacic, Custom, Plain };

struct RepPlan {
  RepClass repClass = RepClass::Bag;
  // Rep indices; -1 is a null child, which ends every walk of the children.
  std::vector<int> children;
  StickerPlan stickers;
};

struct ObserverPlan {
  int root = 0;
  unsigned int createdNodeFlags = 0;  // given to every node the walk makes
};

struct ScenePlan {
  int stickerCount = 0;
  std::vector<RepPlan> reps;
  std::vector<ObserverPlan> observers;
};

// How the observers answer FindFatherNodes during one operation.
enum class FatherScript {
  Tree,         // as the occurrence tree says
  NullsAround,  // the same with a null entry before and after
  Empty,        // no father node at all
};

struct OperationPlan {
  enum class Kind {
    ChangeStickers,   // the rep's stickers change; nobody is told
    Notify,           // NotifyObservers through the rep's tie
    ChangeAndNotify,  // both, in this order
    Update,           // UpdateFeature of the handler, called directly
    Erase,            // EraseFeature on a node
    SetFlags,         // a node's state flags change
    Materialise,      // the platform makes a node of its own accord
    DropSticker,      // the driver lets go of its own reference on a sticker
    InsertChild,      // `child` (-1: null) becomes the rep's child at `index`
    RemoveChild,      // the rep's child at `index` goes
    MoveChild,        // the rep's child at `index` goes, then becomes `child`'s at `toIndex`
  };
  Kind kind = Kind::Notify;
  int rep = 0;
  int observer = 0;
  int node = 0;  // index into the observer's nodes in tree order, modulo their count
  unsigned int flags = 0;
  StickerPlan stickers;
  FatherScript fathers = FatherScript::Tree;
  // Bit k set: the k-th CreateNewNodeForRep call of the operation (over all
  // observers, from 0) returns null.
  unsigned int creationFailures = 0;
  // Notify: the runtime's component allocations fail after this many
  // successes (negative: none fails).
  int allocationFailureAfter = -1;
  // Notify: a first tie is asked for and held while the tie that is used is
  // asked for, so that the second request finds the live one.
  bool holdTie = false;
  // Above 0: that allocation of the operation, counted from its start,
  // throws (or gives null where the caller allows it).
  long failingAllocation = 0;
  int sticker = 0;  // DropSticker: which one
  // Edits: a rep (or -1), and positions taken modulo the children's count
  // (plus one where a child is inserted) when the edit is made.
  int child = -1;
  int index = 0;
  int toIndex = 0;
};

// What an edit of a rep's children answers.
enum class EditOutcome { Done, OutOfRange, Cycle };
