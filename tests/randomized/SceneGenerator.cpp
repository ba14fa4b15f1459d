#include "SceneGenerator.h"

#include <algorithm>

namespace {

PlannedList generateList(ChoiceSource& choices, int stickerCount, unsigned int longest) {
  PlannedList list(choices.Below(longest + 1));
  for (int& sticker : list)
    sticker = choices.OneIn(6) ? -1 : static_cast<int>(choices.Below(stickerCount));
  return list;
}

// Occurrences below and including each rep, up to the first null child.
// Children always sit on deeper levels, so deepest first is a valid order.
std::vector<int> subtreeSizes(const ScenePlan& scene, const std::vector<int>& byDepth,
                              int largest) {
  std::vector<int> sizes(scene.reps.size(), 1);
  for (int rep : byDepth) {
    long long size = 1;
    for (int child : scene.reps[rep].children) {
      if (child < 0) break;
      size += sizes[child];
    }
    sizes[rep] = static_cast<int>(std::min<long long>(size, largest + 1));
  }
  return sizes;
}

}  // namespace

StickerPlan GenerateStickers(ChoiceSource& choices, int stickerCount) {
  StickerPlan stickers;
  if (choices.OneIn(6)) return stickers;  // answers neither interface
  stickers.answersObject = !choices.OneIn(3);
  if (stickers.answersObject && !choices.OneIn(5))
    stickers.objectStickers = generateList(choices, stickerCount, 5);
  stickers.answersGeometry = choices.OneIn(2);
  if (stickers.answersGeometry) {
    stickers.faces.resize(choices.Below(5));
    for (std::optional<PlannedList>& face : stickers.faces)
      if (!choices.OneIn(3)) face = generateList(choices, stickerCount, 3);
    stickers.faceCount = static_cast<int>(stickers.faces.size() + choices.Below(5)) - 2;
  }
  return stickers;
}

ScenePlan GenerateScene(ChoiceSource& choices, const SceneLimits& limits) {
  static constexpr unsigned int kLargest[] = {6, 20, 80, 300};
  ScenePlan scene;
  scene.stickerCount = 1 + static_cast<int>(choices.Below(12));
  const int repCount =
      1 + static_cast<int>(choices.Below(std::min(kLargest[choices.Below(4)], limits.reps)));
  const int depth = 1 + static_cast<int>(choices.Below(limits.levels));

  // A tree first: every rep below level 0 hangs under one rep of the level
  // above; further reps of level 0 are roots of their own.
  std::vector<int> level(repCount, 0);
  std::vector<std::vector<int>> onLevel(depth);
  std::vector<int> treeParent(repCount, -1);
  scene.reps.resize(repCount);
  int deepest = 0;
  for (int rep = 0; rep < repCount; ++rep) {
    static constexpr RepClass kClasses[] = {RepClass::Bag, RepClass::Surfacic, RepClass::Custom};
    scene.reps[rep].repClass = choices.OneIn(16) ? RepClass::Plain : kClasses[choices.Below(3)];
    // Levels fill from the top, so the level above a new rep always has one.
    // Now and then a rep of level 0: the root of a scene of its own.
    level[rep] = rep == 0 || choices.OneIn(24)
                     ? 0
                     : std::min<int>(depth - 1, 1 + choices.Below(deepest + 1));
    deepest = std::max(deepest, level[rep]);
    onLevel[level[rep]].push_back(rep);
    if (level[rep] > 0) {
      const std::vector<int>& above = onLevel[level[rep] - 1];
      treeParent[rep] = above[choices.Below(above.size())];
      scene.reps[treeParent[rep]].children.push_back(rep);
    }
    scene.reps[rep].stickers = GenerateStickers(choices, scene.stickerCount);
  }

  std::vector<int> byDepth(repCount);
  for (int rep = 0; rep < repCount; ++rep) byDepth[rep] = rep;
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [&level](int a, int b) { return level[a] > level[b]; });

  // Another child at any place among the parent's, as long as no rep
  // unfolds too many occurrences.
  const auto share = [&](int parent, int child) {
    std::vector<int>& children = scene.reps[parent].children;
    const auto place = children.begin() + choices.Below(children.size() + 1);
    const auto added = children.insert(place, child);
    const std::vector<int> sizes = subtreeSizes(scene, byDepth, limits.occurrences);
    if (*std::max_element(sizes.begin(), sizes.end()) > limits.occurrences) children.erase(added);
  };
  // Shared reps: further parents on any level above.
  const int shares = static_cast<int>(choices.Below(repCount / 3 + 2));
  for (int shared = 0; shared < shares; ++shared) {
    const int child = static_cast<int>(choices.Below(repCount));
    const int parent = static_cast<int>(choices.Below(repCount));
    if (level[parent] < level[child]) share(parent, child);
  }
  // Instances: a child listed again by its parent, so that it occurs twice
  // under one father node; several of them nest.
  const int instances = static_cast<int>(choices.Below(4));
  for (int instance = 0; instance < instances; ++instance) {
    const int child = static_cast<int>(choices.Below(repCount));
    if (treeParent[child] >= 0) share(treeParent[child], child);
  }
  // A rep below two reps without stickers, siblings where they can be: it
  // occurs twice under their father's node, where neither gets one.
  if (choices.OneIn(3)) {
    const int child = static_cast<int>(choices.Below(repCount));
    const int first = treeParent[child];
    const int above = first >= 0 ? treeParent[first] : -1;
    if (above >= 0) {
      const std::vector<int>& siblings = scene.reps[above].children;
      const int second = siblings[choices.Below(siblings.size())];
      if (second != first && level[second] < level[child]) {
        scene.reps[first].stickers = {};
        scene.reps[second].stickers = {};
        share(second, child);
      }
    }
  }
  // A null child now and then: every walk of those children ends there.
  if (choices.OneIn(4)) {
    std::vector<int>& children = scene.reps[choices.Below(repCount)].children;
    children.insert(children.begin() + choices.Below(children.size() + 1), -1);
  }

  const int observers = 1 + static_cast<int>(choices.Below(3));
  for (int index = 0; index < observers; ++index) {
    ObserverPlan& observer = scene.observers.emplace_back();
    observer.root = choices.OneIn(3) ? static_cast<int>(choices.Below(repCount)) : 0;
    observer.createdNodeFlags = choices.OneIn(4) ? choices.Below(4) : 0;
  }
  return scene;
}

OperationPlan GenerateOperation(ChoiceSource& choices, const ScenePlan& scene) {
  using Kind = OperationPlan::Kind;
  static constexpr Kind kKinds[] = {
      Kind::ChangeAndNotify, Kind::ChangeAndNotify, Kind::ChangeAndNotify, Kind::Notify,
      Kind::ChangeStickers,  Kind::Update,          Kind::Update,          Kind::Erase,
      Kind::SetFlags,        Kind::Materialise,     Kind::DropSticker,     Kind::InsertChild,
      Kind::InsertChild,     Kind::RemoveChild,     Kind::MoveChild};
  OperationPlan operation;
  operation.kind = kKinds[choices.Below(std::size(kKinds))];
  // Reps made early sit high in the tree, where an update reaches far.
  const unsigned int reps = static_cast<unsigned int>(scene.reps.size());
  operation.rep =
      static_cast<int>(choices.Below(choices.OneIn(2) ? reps : 1 + choices.Below(reps)));
  operation.observer = static_cast<int>(choices.Below(scene.observers.size()));
  operation.node = static_cast<int>(choices.Below(1024));
  operation.flags = choices.Below(4);
  if (operation.kind == Kind::ChangeStickers || operation.kind == Kind::ChangeAndNotify)
    operation.stickers = GenerateStickers(choices, scene.stickerCount);
  const unsigned int fathers = choices.Below(10);
  operation.fathers = fathers == 0   ? FatherScript::NullsAround
                      : fathers == 1 ? FatherScript::Empty
                                     : FatherScript::Tree;
  if (choices.OneIn(5)) operation.creationFailures = choices.OneIn(4) ? ~0u : choices.Below(256);
  if (choices.OneIn(8)) operation.allocationFailureAfter = static_cast<int>(choices.Below(2));
  operation.holdTie = choices.OneIn(6);
  // Not with failing creations: those are counted over one complete run.
  if (choices.OneIn(6) && operation.creationFailures == 0)
    operation.failingAllocation = 1 + static_cast<long>(choices.Below(48));
  operation.sticker = static_cast<int>(choices.Below(scene.stickerCount));
  // Edits: any rep, a null child now and then; positions are taken modulo
  // the children when the edit is made.
  operation.child = operation.kind == Kind::InsertChild && choices.OneIn(8)
                        ? -1
                        : static_cast<int>(choices.Below(reps));
  // Now and then one more instance of a child the rep was made with.
  const std::vector<int>& children = scene.reps[operation.rep].children;
  if (operation.kind == Kind::InsertChild && !children.empty() && choices.OneIn(3))
    operation.child = children[choices.Below(children.size())];
  operation.index = static_cast<int>(choices.Below(16));
  operation.toIndex = static_cast<int>(choices.Below(16));
  return operation;
}
