/*
 * Predicts on plain indices what an operation does to the nodes, sticker features and
 * notifications of each observer. Apply clears the records of the previous operation, then changes
 * the plan's reps, updates features or edits the children. Updates run from UpdateFeature through
 * the recursive Step, which refreshes, creates or erases features and may make nodes; edits end in
 * Follow, which unfolds the occurrences anew and carries over what survives. Occurrences are
 * numbered depth first, so a parent comes before what lies below it, and several loops rely on
 * that. Features are referred to by their index in _Features, where entries are added but not
 * removed.
 */
#include "StickerModel.h"

#include <algorithm>

namespace {
// As many children of the father as node creation looks through.
constexpr std::size_t kDirectChildrenLooked = 64;
}  // namespace

StickerModel::StickerModel(const ScenePlan& plan)
    : _StickerCount(plan.stickerCount), _Reps(plan.reps), _HookOrder(plan.reps.size()) {
  for (const ObserverPlan& observerPlan : plan.observers) {
    Observer& observer = _Observers.emplace_back();
    observer.createdNodeFlags = observerPlan.createdNodeFlags;
    observer.occurrencesOfRep.resize(_Reps.size());
    observer.payloads.resize(_Reps.size());
    // Depth first, children in order up to the first null child.
    std::vector<std::pair<int, int>> pending{{observerPlan.root, -1}};
    // Children are pushed last to first so that the first is popped next, which numbers the
    // occurrences in tree order. With children 3, 5, -1, 7 the search ends at the null, 5 and then
    // 3 are pushed, 3 is unfolded first, and 7 gets no occurrence.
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
    // Occurrence 0 is the root and the only one that starts with a node; the others get theirs
    // through Materialise.
    observer.occurrences.front().hasNode = true;
    observer.payloads[observerPlan.root].push_back(0);
    // An observer enters a rep's hook once, however many occurrences of the rep it has.
    for (std::size_t rep = 0; rep < _Reps.size(); ++rep)
      if (!observer.occurrencesOfRep[rep].empty())
        _HookOrder[rep].push_back(static_cast<int>(_Observers.size()) - 1);
  }
}

// No answer and an answer without a list both give nullopt; an empty list stays an empty list,
// which is enough for a feature to exist.
std::optional<PlannedList> StickerModel::ObjectOutcome(const StickerPlan& stickers) {
  if (!stickers.answersObject) return std::nullopt;
  return stickers.objectStickers;
}

// Joins the lists of the faces asked for, nulls included. With faceCount 3 and the faces [1, -1],
// none and [2], the result is [1, -1, 2]. It is nullopt when no face gives a list, but an empty
// list when the only list given is empty.
std::optional<PlannedList> StickerModel::FaceOutcome(const StickerPlan& stickers) {
  if (!stickers.answersGeometry) return std::nullopt;
  std::optional<PlannedList> accumulated;
  for (int face = 0; face < stickers.faceCount; ++face) {
    // faceCount may exceed the planned faces, and the surplus faces count as giving no list.
    if (face >= static_cast<int>(stickers.faces.size()) || !stickers.faces[face]) continue;
    if (!accumulated) accumulated.emplace();
    accumulated->insert(accumulated->end(), stickers.faces[face]->begin(),
                        stickers.faces[face]->end());
  }
  return accumulated;
}

std::vector<int> StickerModel::Nodes(int observer) const {
  std::vector<int> nodes;
  const std::vector<Occurrence>& occurrences = _Observers[observer].occurrences;
  for (int index = 0; index < static_cast<int>(occurrences.size()); ++index)
    if (occurrences[index].hasNode) nodes.push_back(index);
  return nodes;
}

// The search starts at the parent, so the occurrence's own node does not count, and the root gets
// -1.
int StickerModel::FatherNode(int observer, int occurrence) const {
  const std::vector<Occurrence>& occurrences = _Observers[observer].occurrences;
  int ancestor = occurrences[occurrence].parent;
  while (ancestor >= 0 && !occurrences[ancestor].hasNode) ancestor = occurrences[ancestor].parent;
  return ancestor;
}

// Walks from the feature up its father links, taking each object list back to front and leaving
// out nulls. A feature with [1, 2] whose father has [3, -1] gives 2, 1, 3. Features without an
// object list add nothing, but the walk goes on past them.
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

// Counts references, so a sticker listed twice in one list counts twice. All planned faces count,
// even those at or past faceCount, because the rep holds them without handing them out.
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
    // An erased feature keeps its entry and its lists, but its occurrence is -1 and it no longer
    // holds anything.
    if (!withFeatures || feature.occurrence < 0) continue;
    count(feature.objectStickers);
    count(feature.faceStickers);
  }
  return holds;
}

void StickerModel::Apply(const OperationPlan& operation) {
  // These records describe a single operation, whereas the totals in _Counts are not reset here.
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
      UpdateFeature(operation.observer, operation.rep);
      break;
    case Kind::Erase: {
      // The root keeps its node through every operation, so the list is not empty and the modulo
      // has a divisor.
      const std::vector<int> nodes = Nodes(operation.observer);
      EraseFeature(operation.observer, nodes[operation.node % nodes.size()]);
      break;
    }
    case Kind::SetFlags: {
      const std::vector<int> nodes = Nodes(operation.observer);
      _Observers[operation.observer].occurrences[nodes[operation.node % nodes.size()]].flags =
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
      // One more position than there are children, so that index 2 on a rep with two children
      // appends.
      const std::size_t count = _Reps[operation.rep].children.size();
      _LastEdit =
          Insert(operation.rep, static_cast<int>(operation.index % (count + 1)), operation.child);
      break;
    }
    case Kind::RemoveChild:
    case Kind::MoveChild: {
      const std::size_t count = _Reps[operation.rep].children.size();
      int removed = -1;
      // With no children there is nothing to take the modulo by, so the edit is out of range
      // before an index is computed.
      _LastEdit = count ? Remove(operation.rep, static_cast<int>(operation.index % count), &removed)
                        : EditOutcome::OutOfRange;
      if (operation.kind == Kind::RemoveChild || _LastEdit != EditOutcome::Done) break;
      // Counted after the removal: moving a child within a rep of three leaves two, hence
      // positions 0 to 2. A Cycle answer from the insertion leaves the child removed.
      const std::size_t to = _Reps[operation.child].children.size();
      _LastEdit = Insert(operation.child, static_cast<int>(operation.toIndex % (to + 1)), removed);
      break;
    }
  }
}

// A rep reaches itself, so it cannot become its own child. Unlike the unfolding, this search goes
// past null children, so a cycle hidden behind a null is refused as well. Marking what was seen
// keeps a shared rep from being searched repeatedly.
bool StickerModel::Reaches(int from, int target) const {
  std::vector<bool> seen(_Reps.size(), false);
  std::vector<int> pending{from};
  while (!pending.empty()) {
    const int rep = pending.back();
    pending.pop_back();
    if (rep == target) return true;
    for (int child : _Reps[rep].children)
      if (child >= 0 && !seen[child]) {
        seen[child] = true;
        pending.push_back(child);
      }
  }
  return false;
}

EditOutcome StickerModel::Insert(int father, int index, int child) {
  // Tested before anything changes, because unfolding a cycle would never end.
  if (child >= 0 && Reaches(child, father)) return EditOutcome::Cycle;
  std::vector<int>& children = _Reps[father].children;
  const std::vector<int> before = children;
  children.insert(children.begin() + index, child);
  // Maps each old position to its new one: inserting at 1 among three children gives 0, 2, 3.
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
  // The removed position maps to -1: removing 1 of three children gives 0, -1, 1.
  std::vector<int> newIndex(before.size());
  for (int old = 0; old < static_cast<int>(before.size()); ++old)
    newIndex[old] = old < index ? old : old == index ? -1 : old - 1;
  Follow(father, before, newIndex);
  return EditOutcome::Done;
}

// The observers hear of an edit in the order the father's hook lists them.
void StickerModel::Follow(int father, const std::vector<int>& before,
                          const std::vector<int>& newIndex) {
  // An observer that does not show the father has no occurrence to change, so going through the
  // hook is enough.
  const std::vector<int> listed = _HookOrder[father];
  for (int observer : listed) Follow(observer, father, before, newIndex);
}

namespace {
// The number of children before the first null, which are the ones that get occurrences: 4, 2, -1,
// 7 gives 2.
int visible(const std::vector<int>& children) {
  return static_cast<int>(std::find(children.begin(), children.end(), -1) - children.begin());
}
}  // namespace

// The occurrences unfolded again from the root, each kept where its path
// survives the edit; the nodes of those that went lose their features from
// the bottom up, as the platform destroys them.
void StickerModel::Follow(int observerIndex, int father, const std::vector<int>& before,
                          const std::vector<int>& newIndex) {
  Observer& seen = _Observers[observerIndex];
  // This is a reference to the occurrences being replaced, so it holds only until they are
  // assigned at the end.
  const std::vector<Occurrence>& old = seen.occurrences;
  // Filled in ascending order, so the position in each list is the position among the visible
  // children.
  std::vector<std::vector<int>> oldChildren(old.size());
  for (int occurrence = 1; occurrence < static_cast<int>(old.size()); ++occurrence)
    oldChildren[old[occurrence].parent].push_back(occurrence);
  // The father's new children, by the old visible child they were.
  std::vector<int> wasChild(_Reps[father].children.size(), -1);
  // A child survives only if it was visible before and still is. Inserting a null at 1 among three
  // children keeps the first and drops the other two. Removing the null from a, -1, c brings c
  // into view as a new child, since it had no occurrence before.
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
    // A survivor keeps its node, flags and feature; a new occurrence starts without them.
    if (at.old >= 0) {
      occurrence.hasNode = old[at.old].hasNode;
      occurrence.flags = old[at.old].flags;
      occurrence.feature = old[at.old].feature;
      newOf[at.old] = index;
    }
    oldOf.push_back(at.old);
    freshChildren.emplace_back();
    if (at.parent >= 0) freshChildren[at.parent].push_back(index);
    const std::vector<int>& children = _Reps[at.rep].children;
    for (int child = visible(children) - 1; child >= 0; --child) {
      // Only the father's children have moved; under any other rep the position is unchanged.
      // Below a new occurrence everything is new, so the old children are not looked up there.
      int was = at.rep == father ? wasChild[child] : child;
      if (at.old < 0 || was < 0) was = -1;
      pending.push_back({children[child], index, was < 0 ? -1 : oldChildren[at.old][was]});
    }
  }

  // This has to run while the observer still has its old numbering, by which EraseFeature finds
  // the place. Parents have lower numbers, so counting down reaches the lowest nodes first.
  for (int occurrence = static_cast<int>(old.size()) - 1; occurrence >= 0; --occurrence)
    if (newOf[occurrence] < 0) EraseFeature(observerIndex, occurrence);
  for (int occurrence = 0; occurrence < static_cast<int>(old.size()); ++occurrence)
    if (newOf[occurrence] >= 0 && old[occurrence].feature >= 0)
      _Features[old[occurrence].feature].occurrence = newOf[occurrence];

  std::vector<bool> shownBefore(_Reps.size());
  for (std::size_t rep = 0; rep < _Reps.size(); ++rep) {
    shownBefore[rep] = !seen.occurrencesOfRep[rep].empty();
    // Survivors keep their order in the lists and new occurrences are appended later, so after an
    // edit a list need not be in tree order. That order decides which occurrence the searches find
    // first.
    for (std::vector<int>* list : {&seen.occurrencesOfRep[rep], &seen.payloads[rep]}) {
      std::vector<int> kept;
      for (int occurrence : *list)
        if (newOf[occurrence] >= 0) kept.push_back(newOf[occurrence]);
      *list = kept;
    }
  }
  // The new occurrences, below each occurrence of the father in turn.
  const std::vector<int> fathers = seen.occurrencesOfRep[father];
  // These are new numbers already, as the lists were renumbered above. The father cannot occur in
  // its own new subtrees, so no father occurrence is missed.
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
    // A rep that goes out of sight and comes back puts the observer at the end: with hook 0, 1,
    // observer 0 losing and regaining the rep leaves 1, 0.
    if (shownBefore[rep] && !shown) hook.erase(std::find(hook.begin(), hook.end(), observerIndex));
    if (!shownBefore[rep] && shown) hook.push_back(observerIndex);
  }
  seen.occurrences = std::move(fresh);
}

// The tie is the one component the road allocates (the shared notifier and
// the tie's meta class exist by then); without it nothing is told. Plain reps
// have no tie, and a rep is told to the observers that show it, in the order
// its hook lists them.
void StickerModel::NotifyObservers(int rep, int allocationFailureAfter, bool holdTie) {
  // A held tie is asked for first: if it gets no storage, the second request
  // builds the tie, the one failure being spent.
  if (_Reps[rep].repClass == RepClass::Plain || (allocationFailureAfter == 0 && !holdTie)) return;
  // An allowance above 0 covers the one allocation and a negative one sets no limit, so both get
  // here.
  for (int observer : _HookOrder[rep]) UpdateFeature(observer, rep);
}

// Collects the distinct nearest nodes above the rep's occurrences, then takes one step for each.
// They are collected before the first step because a step can make nodes and so change what is
// nearest.
void StickerModel::UpdateFeature(int observer, int rep) {
  const Observer& seen = _Observers[observer];
  std::vector<int> fathers;
  if (_Fathers != FatherScript::Empty) {
    for (int occurrence : seen.occurrencesOfRep[rep]) {
      const int father = FatherNode(observer, occurrence);
      if (father >= 0 && std::find(fathers.begin(), fathers.end(), father) == fathers.end())
        fathers.push_back(father);
    }
  }
  if (_Fathers == FatherScript::NullsAround) {
    fathers.insert(fathers.begin(), -1);
    fathers.push_back(-1);
  }
  // Null entries keep the list from being empty. The root's rep has no father node and normally
  // gets one step without father, but under NullsAround the list is -1, -1 and no step is taken.
  if (fathers.empty()) {
    Step(observer, rep, -1);
    return;
  }
  for (int father : fathers) {
    if (father < 0 || (_Observers[observer].occurrences[father].flags & 1u)) continue;
    Step(observer, rep, father);
  }
}

// Handles one rep under one father node, then its children. A father of -1 means none is known:
// the step then uses the rep's first recorded node, and ends uncounted if there is none.
void StickerModel::Step(int observer, int rep, int father) {
  int node;
  if (father >= 0) {
    node = NodeWithFather(_Observers[observer], rep, father);
  } else {
    const std::vector<int>& payloads = _Observers[observer].payloads[rep];
    if (payloads.empty()) return;
    node = payloads.front();
  }
  ++_Counts.steps;
  const std::optional<PlannedList> objectStickers = ObjectOutcome(_Reps[rep].stickers);
  const std::optional<PlannedList> faceStickers = FaceOutcome(_Reps[rep].stickers);
  // Without a father the link becomes null, even where a node above holds a feature.
  const int fatherFeature = father >= 0 ? FeatureAtOrAbove(observer, father) : -1;
  const int existing = node >= 0 ? _Observers[observer].occurrences[node].feature : -1;

  if (objectStickers || faceStickers) {
    if (existing >= 0) {
      Feature& feature = _Features[existing];
      feature.objectStickers = objectStickers;
      feature.faceStickers = faceStickers;
      feature.father = fatherFeature;
      ++_Counts.refreshed;
    } else {
      // Nodes are made only for reps that give a list. Without a node, the children step under
      // this step's father instead.
      if (node < 0 && father >= 0) node = CreateNewNodeForRep(observer, father, rep);
      // A feature that no node takes holds nothing once its step is over.
      if (node >= 0) Attach(observer, node, objectStickers, faceStickers, fatherFeature);
      ++(node >= 0 ? _Counts.created : _Counts.unplaced);
    }
  } else if (existing >= 0) {
    EraseFeature(observer, node);
    ++_Counts.erased;
  }

  // A step without father has a node by now, so the children always step with a father.
  const int childrenFather = node >= 0 ? node : father;
  if (node >= 0) {
    _Observers[observer].reached.push_back(node);
    // Bit 0 stops the descent and bit 1 adds a notification, but only together with bit 0: 1
    // stops, 3 stops and notifies, 2 does neither. A node just made with createdNodeFlags of 1
    // therefore stops the update at once.
    const unsigned int flags = _Observers[observer].occurrences[node].flags;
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
  for (int child : _Reps[rep].children) {
    if (child < 0) break;
    Step(observer, child, childrenFather);
  }
}

int StickerModel::NodeWithFather(const Observer& observer, int rep, int father) const {
  // The index comes from the address, so the argument must be an element of _Observers and not a
  // copy.
  const int index = static_cast<int>(&observer - _Observers.data());
  for (int occurrence : observer.occurrencesOfRep[rep])
    if (observer.occurrences[occurrence].hasNode && FatherNode(index, occurrence) == father)
      return occurrence;
  return -1;
}

// Finds an occurrence of the rep that has no node and whose nearest node above is the father. The
// first in list order wins, unless it lies deeper and the father has a free one among its direct
// children; that preference is dropped when the father has more than 64 children.
int StickerModel::WithoutNodeUnder(int observer, int father, int rep) const {
  const Observer& seen = _Observers[observer];
  for (int occurrence : seen.occurrencesOfRep[rep]) {
    if (seen.occurrences[occurrence].hasNode || FatherNode(observer, occurrence) != father)
      continue;
    // One right below the father, if the first few children hold one.
    if (seen.occurrences[occurrence].parent != father) {
      const std::vector<int> children = Children(seen, father);
      if (children.size() <= kDirectChildrenLooked)
        for (int child : children)
          if (seen.occurrences[child].rep == rep && !seen.occurrences[child].hasNode) return child;
    }
    return occurrence;
  }
  return -1;
}

int StickerModel::Materialise(int observer, int father, int rep, unsigned int flags) {
  Observer& seen = _Observers[observer];
  // A father has at most one node made for a rep this way, so a second request gives -1, as does a
  // rep without a free occurrence there.
  if (NodeWithFather(seen, rep, father) >= 0) return -1;
  const int occurrence = WithoutNodeUnder(observer, father, rep);
  if (occurrence < 0) return -1;
  seen.occurrences[occurrence].hasNode = true;
  seen.occurrences[occurrence].flags = flags;
  // Appending keeps the earliest surviving node in front, where a step without father looks.
  seen.payloads[rep].push_back(occurrence);
  KeepUnderFather(observer, father, occurrence);
  return occurrence;
}

// A son stays under `father` where its rep has another occurrence there
// without node: it changes places, with what lies below, with what lies
// below that one, and the nodes that come below `top` so are sons too.
void StickerModel::KeepUnderFather(int observer, int father, int top) {
  // Say father 0 has children 1 and 3, occurrence 2 lies below 1, and 2 and 3 show the same rep.
  // If 2 has a node when 1 gets one, its nearest node would become 1; swapping 2 with 3 keeps it
  // under 0. The sons are gathered before any swap, since swaps move the nodes being looked for.
  Observer& seen = _Observers[observer];
  std::vector<int> sons;
  for (int below = top + 1; below < static_cast<int>(seen.occurrences.size()); ++below) {
    if (!seen.occurrences[below].hasNode || !IsBelow(seen, below, top)) continue;
    int between = seen.occurrences[below].parent;
    // After a swap the function is called for an occurrence that has lost its node, so top is
    // recognised by its index and not by having one.
    while (between != top && !seen.occurrences[between].hasNode)
      between = seen.occurrences[between].parent;
    if (between == top) sons.push_back(below);
  }
  for (int son : sons) {
    const int other = WithoutNodeUnder(observer, father, seen.occurrences[son].rep);
    if (other < 0) continue;
    SwapNodes(seen, son, other);
    KeepUnderFather(observer, father, son);
  }
}

std::vector<int> StickerModel::Children(const Observer& observer, int occurrence) {
  std::vector<int> children;
  for (int at = occurrence + 1; at < static_cast<int>(observer.occurrences.size()); ++at)
    if (observer.occurrences[at].parent == occurrence) children.push_back(at);
  return children;
}

bool StickerModel::IsBelow(const Observer& observer, int occurrence, int ancestor) {
  for (int at = observer.occurrences[occurrence].parent; at >= 0;
       at = observer.occurrences[at].parent)
    if (at == ancestor) return true;
  return false;
}

// The nodes of `first`'s subtree and of `second`'s, an occurrence of the
// same rep, change places: features and every record of them follow.
void StickerModel::SwapNodes(Observer& observer, int first, int second) {
  Occurrence& one = observer.occurrences[first];
  Occurrence& other = observer.occurrences[second];
  // Two occurrences without nodes have nothing to exchange, but nodes may still lie below them, so
  // the recursion further down runs in any case.
  if (one.hasNode || other.hasNode) {
    std::swap(one.hasNode, other.hasNode);
    std::swap(one.flags, other.flags);
    std::swap(one.feature, other.feature);
    for (const int at : {first, second})
      if (observer.occurrences[at].feature >= 0)
        _Features[observer.occurrences[at].feature].occurrence = at;
    // Records keep their position and only change number, so the order of payloads and
    // notifications survives the swap.
    const auto swapped = [first, second](int& occurrence) {
      if (occurrence == first)
        occurrence = second;
      else if (occurrence == second)
        occurrence = first;
    };
    std::for_each(observer.payloads[one.rep].begin(), observer.payloads[one.rep].end(), swapped);
    for (Creation& creation : observer.creations) {
      swapped(creation.father);
      swapped(creation.result);
    }
    for (std::vector<int>* records : {&observer.notifications, &observer.reached, &observer.stops})
      std::for_each(records->begin(), records->end(), swapped);
  }
  // Both occurrences unfold the same rep, so their children match in number and order and can be
  // paired by position.
  const std::vector<int> firsts = Children(observer, first);
  const std::vector<int> seconds = Children(observer, second);
  for (std::size_t index = 0; index < firsts.size(); ++index)
    SwapNodes(observer, firsts[index], seconds[index]);
}

int StickerModel::CreateNewNodeForRep(int observer, int father, int rep) {
  const int call = _CreationCalls++;
  // Calls are counted over all observers of the operation: a mask of 5 fails calls 0 and 2. From
  // call 32 on there is no bit left to shift to, and creation is not made to fail.
  const bool fails = call < 32 && ((_CreationFailures >> call) & 1u);
  const int result =
      fails ? -1 : Materialise(observer, father, rep, _Observers[observer].createdNodeFlags);
  // Failed calls are recorded too, with -1 as the result.
  _Observers[observer].creations.push_back({father, rep, result});
  ++(result >= 0 ? _Counts.nodesMade : _Counts.creationsFailed);
  return result;
}

// The search begins at the occurrence itself, so a father's own feature comes before those above
// it.
int StickerModel::FeatureAtOrAbove(int observer, int occurrence) const {
  for (; occurrence >= 0; occurrence = FatherNode(observer, occurrence))
    if (_Observers[observer].occurrences[occurrence].feature >= 0)
      return _Observers[observer].occurrences[occurrence].feature;
  return -1;
}

// The features linked to the erased one take its father, as if it had never
// been there.
void StickerModel::EraseFeature(int observer, int occurrence) {
  Occurrence& place = _Observers[observer].occurrences[occurrence];
  const int erased = place.feature;
  if (erased < 0) return;
  place.feature = -1;
  _Features[erased].occurrence = -1;
  // Only placed features are relinked. The erased entry stays in the vector, so the indices of the
  // others remain valid.
  for (Feature& feature : _Features)
    if (feature.occurrence >= 0 && feature.father == erased)
      feature.father = _Features[erased].father;
}

void StickerModel::Attach(int observer, int occurrence,
                          const std::optional<PlannedList>& objectStickers,
                          const std::optional<PlannedList>& faceStickers, int father) {
  // The index is the size before the push. The occurrence must not have a feature yet, or the old
  // entry would still count as placed.
  _Observers[observer].occurrences[occurrence].feature = static_cast<int>(_Features.size());
  _Features.push_back({objectStickers, faceStickers, father, occurrence});
}
