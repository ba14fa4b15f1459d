/*
 * Predicts, from the plan's data alone, the nodes, features, creations and notifications that each
 * observer must show after an operation. Apply clears the records of the last operation, sets the
 * scripted answers and runs one case. A notification goes through NotifyObservers and
 * UpdateFeature to Step, which walks down the reps; an edit goes through Insert or Remove to
 * Follow, which unfolds the occurrences again and drops the nodes left without any. Classify works
 * out each occurrence's node afresh when needed. Nodes and features are marked as gone rather than
 * removed, so their indices stay valid, while occurrence indices change with edits.
 */
#include "StickerModel.h"

#include <algorithm>

#include "GatheredStickers.h"

StickerModel::StickerModel(const ScenePlan& plan)
    : _StickerCount(plan.stickerCount), _Reps(plan.reps), _HookOrder(plan.reps.size()) {
  for (const ObserverPlan& observerPlan : plan.observers) {
    Observer& observer = _Observers.emplace_back();
    observer.createdNodeFlags = observerPlan.createdNodeFlags;
    observer.occurrencesOfRep.resize(_Reps.size());
    // Depth first, children in order up to the first null child.
    std::vector<std::pair<int, int>> pending{{observerPlan.root, -1}};
    // A parent gets its index before its children are pushed, so parents stand before children,
    // which Classify relies on. Root 0 with children [1, 2, -1, 3], and 2 below 1, gives reps 0,
    // 1, 2, 2. The reps must hold no cycle, or this would not end.
    while (!pending.empty()) {
      const auto [rep, parent] = pending.back();
      pending.pop_back();
      const int index = static_cast<int>(observer.occurrences.size());
      Occurrence& occurrence = observer.occurrences.emplace_back();
      occurrence.rep = rep;
      occurrence.parent = parent;
      observer.occurrencesOfRep[rep].push_back(index);
      const std::vector<int>& children = _Reps[rep].children;
      const auto end = std::find(children.begin(), children.end(), -1);
      for (auto child = std::make_reverse_iterator(end); child != children.rend(); ++child)
        pending.emplace_back(*child, index);
    }
    // Node 0 is the root's: no father, no feature, and flags 0 rather than the flags given to
    // nodes made later.
    observer.nodes.push_back({observerPlan.root, -1, 0, -1, true});
    observer.nodeWithFather[{observerPlan.root, -1}] = 0;
    for (std::size_t rep = 0; rep < _Reps.size(); ++rep)
      if (!observer.occurrencesOfRep[rep].empty())
        _HookOrder[rep].push_back(static_cast<int>(_Observers.size()) - 1);
  }
}

std::vector<int> StickerModel::Nodes(int observer) const {
  std::vector<int> nodes;
  const std::vector<Node>& all = _Observers[observer].nodes;
  for (int index = 0; index < static_cast<int>(all.size()); ++index)
    if (all[index].alive) nodes.push_back(index);
  return nodes;
}

// Within a rep the nodes stand in the order made, so the front one, which Step takes when it has
// no father, is the oldest alive.
std::vector<std::vector<int>> StickerModel::Payloads(int observer) const {
  std::vector<std::vector<int>> payloads(_Reps.size());
  const std::vector<Node>& all = _Observers[observer].nodes;
  for (int index = 0; index < static_cast<int>(all.size()); ++index)
    if (all[index].alive) payloads[all[index].rep].push_back(index);
  return payloads;
}

// A feature with [4, -1, 7] whose father has [2] gives 7, 4, 2. A feature without object stickers
// is passed over, but the climb goes on from its father.
PlannedList StickerModel::Stack(int feature) const {
  PlannedList stack;
  for (; feature >= 0; feature = _Features[feature].father) {
    const std::optional<PlannedList>& stickers = _Features[feature].objectStickers;
    if (!stickers) continue;
    for (auto sticker = stickers->rbegin(); sticker != stickers->rend(); ++sticker)
      if (*sticker >= 0) stack.push_back(*sticker);
  }
  return stack;
}

// One hold per mention: a sticker twice in a list counts twice. Faces past faceCount count as
// well, because the rep holds them though it does not hand them out.
std::vector<int> StickerModel::StickerHolds(bool withFeatures) const {
  std::vector<int> holds(_StickerCount, 0);
  const auto count = [&holds](const std::optional<PlannedList>& list) {
    if (list)
      for (int sticker : *list)
        if (sticker >= 0) ++holds[sticker];
  };
  for (const RepPlan& rep : _Reps) {
    if (rep.stickers.answersObject) count(rep.stickers.objectStickers);
    if (rep.stickers.answersGeometry)
      for (const std::optional<PlannedList>& face : rep.stickers.faces) count(face);
  }
  for (const Feature& feature : _Features) {
    if (!withFeatures || feature.node < 0) continue;
    count(feature.objectStickers);
    count(feature.faceStickers);
  }
  return holds;
}

void StickerModel::Apply(const OperationPlan& operation) {
  for (Observer& observer : _Observers) {
    observer.creations.clear();
    observer.notifications.clear();
    observer.reached.clear();
    observer.stops.clear();
  }
  _Fathers = operation.fathers;
  _CreationFailures = operation.creationFailures;
  _CreationCalls = 0;
  using Kind = OperationPlan::Kind;
  switch (operation.kind) {
    case Kind::ChangeStickers:
      // Features keep the lists they have until a step reaches them.
      _Reps[operation.rep].stickers = operation.stickers;
      break;
    case Kind::Notify:
      NotifyObservers(operation.rep, operation.allocationFailureAfter, operation.holdTie);
      break;
    case Kind::ChangeAndNotify:
      _Reps[operation.rep].stickers = operation.stickers;
      NotifyObservers(operation.rep, operation.allocationFailureAfter, operation.holdTie);
      break;
    case Kind::Update:
      // Goes past NotifyObservers, so a plain rep is updated here as well, and only in this
      // observer.
      UpdateFeature(operation.observer, operation.rep);
      break;
    case Kind::Erase: {
      const std::vector<int> nodes = Nodes(operation.observer);
      // There is at least one live node: the root occurrence belongs to node 0 in every
      // classification, so that node does not go and the modulo has no zero.
      EraseFeature(operation.observer, nodes[operation.node % nodes.size()]);
      break;
    }
    case Kind::SetFlags: {
      const std::vector<int> nodes = Nodes(operation.observer);
      _Observers[operation.observer].nodes[nodes[operation.node % nodes.size()]].flags =
          operation.flags;
      break;
    }
    case Kind::Materialise: {
      const std::vector<int> nodes = Nodes(operation.observer);
      Materialise(operation.observer, nodes[operation.node % nodes.size()], operation.rep,
                  operation.flags);
      break;
    }
    case Kind::DropSticker:
      break;  // the holders stay as they are
    case Kind::InsertChild: {
      const std::size_t count = _Reps[operation.rep].children.size();
      // One more place than children, since the end is allowed: index 7 with 3 children becomes 7
      // % 4 = 3.
      _LastEdit =
          Insert(operation.rep, static_cast<int>(operation.index % (count + 1)), operation.child);
      break;
    }
    case Kind::RemoveChild:
    case Kind::MoveChild: {
      const std::size_t count = _Reps[operation.rep].children.size();
      int removed = -1;
      _LastEdit = count ? Remove(operation.rep, static_cast<int>(operation.index % count), &removed)
                        : EditOutcome::OutOfRange;
      if (operation.kind == Kind::RemoveChild || _LastEdit != EditOutcome::Done) break;
      // Counted after the removal, which matters when a rep moves a child within itself: of 3
      // children 2 remain, so there are 3 places. If Insert answers Cycle, the removal still
      // stands.
      const std::size_t to = _Reps[operation.child].children.size();
      _LastEdit = Insert(operation.child, static_cast<int>(operation.toIndex % (to + 1)), removed);
      break;
    }
  }
}

bool StickerModel::Reaches(int from, int target) const {
  std::vector<bool> seen(_Reps.size(), false);
  std::vector<int> pending{from};
  while (!pending.empty()) {
    const int rep = pending.back();
    pending.pop_back();
    if (rep == target) return true;
    // Children behind a null count too, though they are not unfolded, since a later edit may bring
    // them into view.
    for (int child : _Reps[rep].children)
      if (child >= 0 && !seen[child]) {
        seen[child] = true;
        pending.push_back(child);
      }
  }
  return false;
}

EditOutcome StickerModel::Insert(int father, int index, int child) {
  // Tested before anything changes, so a refusal leaves the children as they are. Putting rep 1
  // below 2 when 2 is already below 1 is refused, as is 2 below itself; a null child cannot close
  // a cycle.
  if (child >= 0 && Reaches(child, father)) return EditOutcome::Cycle;
  std::vector<int>& children = _Reps[father].children;
  const std::vector<int> before = children;
  children.insert(children.begin() + index, child);
  // Where each old child stands now: an insertion at 1 among three gives 0, 2, 3.
  std::vector<int> newIndex(before.size());
  for (int old = 0; old < static_cast<int>(before.size()); ++old)
    newIndex[old] = old < index ? old : old + 1;
  Follow(father, before, newIndex);
  return EditOutcome::Done;
}

EditOutcome StickerModel::Remove(int father, int index, int* removed) {
  std::vector<int>& children = _Reps[father].children;
  const std::vector<int> before = children;
  *removed = children[index];
  children.erase(children.begin() + index);
  // The removed child maps to -1: removal at 1 among three gives 0, -1, 1.
  std::vector<int> newIndex(before.size());
  for (int old = 0; old < static_cast<int>(before.size()); ++old)
    newIndex[old] = old < index ? old : old == index ? -1 : old - 1;
  Follow(father, before, newIndex);
  return EditOutcome::Done;
}

// The observers hear of an edit in the order the father's hook lists them.
void StickerModel::Follow(int father, const std::vector<int>& before,
                          const std::vector<int>& newIndex) {
  // A copy, since following an edit changes _HookOrder.
  const std::vector<int> listed = _HookOrder[father];
  for (int observer : listed) Follow(observer, father, before, newIndex);
}

namespace {
int visible(const std::vector<int>& children) {
  return static_cast<int>(std::find(children.begin(), children.end(), -1) - children.begin());
}
}  // namespace

// The occurrences unfolded again from the root, each kept where its path
// survives the edit; the new ones join the classes that the descent gives
// them, and the nodes whose class went with the old ones go.
void StickerModel::Follow(int observerIndex, int father, const std::vector<int>& before,
                          const std::vector<int>& newIndex) {
  Observer& seen = _Observers[observerIndex];
  const std::vector<Occurrence>& old = seen.occurrences;
  std::vector<std::vector<int>> oldChildren(old.size());
  // Siblings keep their order in the vector, so oldChildren[o][k] is the k-th visible child of o.
  // Occurrence 0 has no parent.
  for (int occurrence = 1; occurrence < static_cast<int>(old.size()); ++occurrence)
    oldChildren[old[occurrence].parent].push_back(occurrence);
  // The father's new children, by the old visible child they were.
  std::vector<int> wasChild(_Reps[father].children.size(), -1);
  // Only a child visible both before and after is the same occurrence. Removing the null from [a,
  // null, b] makes b new; putting a null before b in [a, b] makes b go.
  for (int child = 0; child < visible(before); ++child)
    if (newIndex[child] >= 0 && newIndex[child] < visible(_Reps[father].children))
      wasChild[newIndex[child]] = child;

  std::vector<Occurrence> fresh;
  std::vector<int> oldOf;  // by new occurrence, -1 for a new one
  std::vector<int> newOf(old.size(), -1);
  std::vector<std::vector<int>> freshChildren;
  struct Pending {
    int rep, parent, old;
  };
  std::vector<Pending> pending{{old.front().rep, -1, 0}};
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    const int index = static_cast<int>(fresh.size());
    Occurrence& occurrence = fresh.emplace_back();
    occurrence.rep = at.rep;
    occurrence.parent = at.parent;
    if (at.old >= 0) newOf[at.old] = index;
    oldOf.push_back(at.old);
    freshChildren.emplace_back();
    if (at.parent >= 0) freshChildren[at.parent].push_back(index);
    const std::vector<int>& children = _Reps[at.rep].children;
    for (int child = visible(children) - 1; child >= 0; --child) {
      // Only the edited rep's children changed places. Below a new occurrence everything is new,
      // even where the same reps were shown elsewhere.
      int was = at.rep == father ? wasChild[child] : child;
      if (at.old < 0 || was < 0) was = -1;
      pending.push_back({children[child], index, was < 0 ? -1 : oldChildren[at.old][was]});
    }
  }

  std::vector<bool> shownBefore(_Reps.size());
  for (std::size_t rep = 0; rep < _Reps.size(); ++rep) {
    std::vector<int>& list = seen.occurrencesOfRep[rep];
    shownBefore[rep] = !list.empty();
    // Those kept stay in their former order and the new ones are appended below, so after an edit
    // a list may depart from tree order. UpdateFeature collects the fathers in this order.
    std::vector<int> kept;
    for (int occurrence : list)
      if (newOf[occurrence] >= 0) kept.push_back(newOf[occurrence]);
    list = kept;
  }
  // The new occurrences, below each occurrence of the father in turn.
  const std::vector<int> fathers = seen.occurrencesOfRep[father];
  for (int at : fathers)
    for (int top : freshChildren[at]) {
      if (oldOf[top] >= 0) continue;
      std::vector<int> subtree{top};
      while (!subtree.empty()) {
        const int occurrence = subtree.back();
        subtree.pop_back();
        seen.occurrencesOfRep[fresh[occurrence].rep].push_back(occurrence);
        const std::vector<int>& below = freshChildren[occurrence];
        subtree.insert(subtree.end(), below.rbegin(), below.rend());
      }
    }
  for (std::size_t rep = 0; rep < _Reps.size(); ++rep) {
    const bool shown = !seen.occurrencesOfRep[rep].empty();
    std::vector<int>& hook = _HookOrder[rep];
    // An observer that loses its last occurrence of a rep and gains one again later goes to the
    // end: hook 0, 1 becomes 1, then 1, 0.
    if (shownBefore[rep] && !shown) hook.erase(std::find(hook.begin(), hook.end(), observerIndex));
    if (!shownBefore[rep] && shown) hook.push_back(observerIndex);
  }
  // Must come before the nodes are sorted out, since Classify reads the new occurrences; `old` no
  // longer shows the old ones from here.
  seen.occurrences = std::move(fresh);
  DestroyNodesWithoutClass(observerIndex);
}

// The tie is the one component the road allocates (the shared notifier and
// the tie's meta class exist by then); without it nothing is told. Plain reps
// have no tie, and a rep is told to the observers that show it, in the order
// its hook lists them.
void StickerModel::NotifyObservers(int rep, int allocationFailureAfter, bool holdTie) {
  // A held tie is asked for first: if it gets no storage, the second request
  // builds the tie, the one failure being spent.
  if (_Reps[rep].repClass == RepClass::Plain || (allocationFailureAfter == 0 && !holdTie)) return;
  for (int observer : _HookOrder[rep]) UpdateFeature(observer, rep);
}

void StickerModel::UpdateFeature(int observer, int rep) {
  std::vector<int> fathers;
  if (_Fathers != FatherScript::Empty) {
    // Worked out once, before the steps: nodes they make do not alter the list of fathers. Only
    // the root occurrence has father -1, so an update of the root's rep ends up with no father.
    const Classes classes = Classify(observer);
    for (int occurrence : _Observers[observer].occurrencesOfRep[rep]) {
      const int father = classes.father[occurrence];
      if (father >= 0 && std::find(fathers.begin(), fathers.end(), father) == fathers.end())
        fathers.push_back(father);
    }
  }
  // With the nulls added the list is not empty, so even a rep without father node takes no
  // fatherless step: both nulls are skipped.
  if (_Fathers == FatherScript::NullsAround) {
    fathers.insert(fathers.begin(), -1);
    fathers.push_back(-1);
  }
  if (fathers.empty()) {
    Step(observer, rep, -1);
    return;
  }
  for (int father : fathers) {
    if (father < 0 || (_Observers[observer].nodes[father].flags & 1u)) continue;
    Step(observer, rep, father);
  }
}

void StickerModel::Step(int observer, int rep, int father) {
  int node;
  if (father >= 0) {
    node = NodeWithFather(observer, rep, father);
  } else {
    // Without father only an existing node will do: the oldest of the rep, and none is made.
    const std::vector<int> payloads = Payloads(observer)[rep];
    if (payloads.empty()) return;
    node = payloads.front();
  }
  ++_Counts.steps;
  const std::optional<PlannedList> objectStickers = GatheredObjectStickers(_Reps[rep].stickers);
  const std::optional<PlannedList> faceStickers = GatheredFaceStickers(_Reps[rep].stickers);
  // Looked up from the father, not from the node, so a step without father sets the link to -1
  // even if features lie above.
  const int fatherFeature = father >= 0 ? FeatureAtOrAbove(observer, father) : -1;
  const int existing = node >= 0 ? _Observers[observer].nodes[node].feature : -1;

  if (objectStickers || faceStickers) {
    if (existing >= 0) {
      // Refreshed in place: the feature keeps its index, so links from features below still lead
      // to it.
      Feature& feature = _Features[existing];
      feature.objectStickers = objectStickers;
      feature.faceStickers = faceStickers;
      feature.father = fatherFeature;
      ++_Counts.refreshed;
    } else {
      // If no node can be made, `node` stays -1, and the children go on under `father`.
      if (node < 0 && father >= 0) node = CreateNewNodeForRep(observer, father, rep);
      // A feature that no node takes holds nothing once its step is over.
      if (node >= 0) Attach(observer, node, objectStickers, faceStickers, fatherFeature);
      ++(node >= 0 ? _Counts.created : _Counts.unplaced);
    }
  } else if (existing >= 0) {
    EraseFeature(observer, node);
    ++_Counts.erased;
  }

  const int childrenFather = node >= 0 ? node : father;
  if (node >= 0) {
    _Observers[observer].reached.push_back(node);
    const unsigned int flags = _Observers[observer].nodes[node].flags;
    // Bit 0 ends the descent here, after the node's own feature is done. Bit 1 asks for a
    // notification but counts only together with bit 0.
    if (flags & 1u) {
      _Observers[observer].stops.push_back(node);
      ++_Counts.stopped;
      if (flags & 2u) {
        _Observers[observer].notifications.push_back(node);
        ++_Counts.notifications;
      }
      return;
    }
  }
  // A child with lists that two reps without nodes share is stepped twice under the same father:
  // once the first step has made its node, the second finds and refreshes it.
  for (int child : _Reps[rep].children) {
    if (child < 0) break;
    Step(observer, child, childrenFather);
  }
}

// From the root occurrence down: an occurrence's father node is its
// parent's node, or its parent's father node where the parent has none, and
// its node is the one of its rep under that father, if there is one.
StickerModel::Classes StickerModel::Classify(int observer) const {
  const Observer& seen = _Observers[observer];
  const std::size_t count = seen.occurrences.size();
  Classes classes{std::vector<int>(count, -1), std::vector<int>(count, -1)};
  classes.node[0] = 0;
  // One pass is enough because a parent's index is lower than its children's. Below a parent
  // without node whose father node is 0, rep 5 is looked up as the pair (5, 0).
  for (std::size_t occurrence = 1; occurrence < count; ++occurrence) {
    const Occurrence& at = seen.occurrences[occurrence];
    const int parentNode = classes.node[at.parent];
    const int father = parentNode >= 0 ? parentNode : classes.father[at.parent];
    classes.father[occurrence] = father;
    classes.node[occurrence] = NodeWithFather(observer, at.rep, father);
  }
  return classes;
}

int StickerModel::NodeWithFather(int observer, int rep, int father) const {
  const std::map<std::pair<int, int>, int>& nodes = _Observers[observer].nodeWithFather;
  const auto found = nodes.find({rep, father});
  return found == nodes.end() ? -1 : found->second;
}

// The new node's class is every occurrence of the rep under `father`; the
// nodes under `father` whose members all lie below those become its sons.
int StickerModel::Materialise(int observer, int father, int rep, unsigned int flags) {
  Observer& seen = _Observers[observer];
  // A rep has at most one node under a father; the pair is the key of nodeWithFather.
  if (NodeWithFather(observer, rep, father) >= 0) return -1;
  const Classes classes = Classify(observer);
  const std::size_t count = seen.occurrences.size();
  std::vector<bool> member(count, false), belowNew(count, false);
  for (std::size_t occurrence = 1; occurrence < count; ++occurrence) {
    const Occurrence& at = seen.occurrences[occurrence];
    member[occurrence] = at.rep == rep && classes.father[occurrence] == father;
    belowNew[occurrence] = belowNew[at.parent] || member[at.parent];
  }
  if (std::find(member.begin(), member.end(), true) == member.end()) return -1;
  const int made = static_cast<int>(seen.nodes.size());
  // Sons: every member of theirs lies below a member of the new node.
  std::vector<bool> moves(seen.nodes.size(), true);
  std::vector<bool> hasMember(seen.nodes.size(), false);
  for (std::size_t occurrence = 1; occurrence < count; ++occurrence) {
    const int node = classes.node[occurrence];
    if (node < 0 || seen.nodes[node].father != father) continue;
    hasMember[node] = true;
    // One member outside is enough to keep a node. A node of rep 3 met below reps 1 and 2 stays
    // when rep 1 gets its node; the occurrence below rep 1 then has no node, as its lookup is now
    // under the new one.
    if (!belowNew[occurrence]) moves[node] = false;
  }
  seen.nodes.push_back({rep, father, flags, -1, true});
  seen.nodeWithFather[{rep, father}] = made;
  for (int son = 0; son < made; ++son) {
    if (!hasMember[son] || !moves[son]) continue;
    Node& node = seen.nodes[son];
    // The key holds the father, so the old entry goes before the father changes.
    seen.nodeWithFather.erase({node.rep, father});
    node.father = made;
    seen.nodeWithFather[{node.rep, made}] = son;
  }
  return made;
}

// Bottom up, as the platform destroys them: a node's sons before it.
void StickerModel::DestroyNodesWithoutClass(int observer) {
  Observer& seen = _Observers[observer];
  const Classes classes = Classify(observer);
  std::vector<bool> hasMember(seen.nodes.size(), false);
  // A surviving node has a surviving father, because Classify finds a node only under that of an
  // occurrence above.
  for (int node : classes.node)
    if (node >= 0) hasMember[node] = true;
  std::vector<std::pair<int, int>> going;  // depth, node
  for (int node = 0; node < static_cast<int>(seen.nodes.size()); ++node) {
    if (!seen.nodes[node].alive || hasMember[node]) continue;
    int depth = 0;
    for (int above = seen.nodes[node].father; above >= 0; above = seen.nodes[above].father) ++depth;
    going.emplace_back(depth, node);
  }
  // Deepest first, then the higher index: (1, 4), (2, 5), (1, 6) go as nodes 5, 6, 4.
  std::sort(going.rbegin(), going.rend());
  for (const auto& [depth, node] : going) {
    EraseFeature(observer, node);
    seen.nodes[node].alive = false;
    seen.nodeWithFather.erase({seen.nodes[node].rep, seen.nodes[node].father});
  }
}

int StickerModel::CreateNewNodeForRep(int observer, int father, int rep) {
  const int call = _CreationCalls++;
  // Bit 0 is the first call: 5 makes the first and third fail. Shifting a 32-bit value by 32 or
  // more is undefined, so calls from the 33rd on do not fail by script.
  const bool fails = call < 32 && ((_CreationFailures >> call) & 1u);
  const int result =
      fails ? -1 : Materialise(observer, father, rep, _Observers[observer].createdNodeFlags);
  _Observers[observer].creations.push_back({father, rep, result});
  ++(result >= 0 ? _Counts.nodesMade : _Counts.creationsFailed);
  return result;
}

int StickerModel::FeatureAtOrAbove(int observer, int node) const {
  const std::vector<Node>& nodes = _Observers[observer].nodes;
  for (; node >= 0; node = nodes[node].father)
    if (nodes[node].feature >= 0) return nodes[node].feature;
  return -1;
}

// The features linked to the erased one take its father, as if it had never
// been there.
void StickerModel::EraseFeature(int observer, int node) {
  Node& place = _Observers[observer].nodes[node];
  const int erased = place.feature;
  if (erased < 0) return;
  place.feature = -1;
  // The entry stays, for its index and for its father, which is read just below.
  _Features[erased].node = -1;
  for (Feature& feature : _Features)
    if (feature.node >= 0 && feature.father == erased) feature.father = _Features[erased].father;
}

void StickerModel::Attach(int observer, int node, const std::optional<PlannedList>& objectStickers,
                          const std::optional<PlannedList>& faceStickers, int father) {
  // The size before the push is the new feature's index. Features further down are not relinked
  // here; they get their link in their own steps.
  _Observers[observer].nodes[node].feature = static_cast<int>(_Features.size());
  _Features.push_back({objectStickers, faceStickers, father, node});
}
