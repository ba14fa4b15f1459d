// Whatever the platform hands the module, the road keeps working, loses
// nothing and leaks nothing: each case drives a small scene through the
// whole road next to the reference model (every check of the randomized
// suite after every operation) and says what the model must show afterwards,
// so that the model itself is held to the expected outcome.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RoadDriver.h"
#include "RoadScenario.h"

namespace {

using Kind = OperationPlan::Kind;

// Sticker numbers index the scene's pool, and a negative one becomes a null element. No value at
// all differs from an empty list: the rep still answers the object interface, but hands out a null
// list.
StickerPlan objectStickers(std::optional<PlannedList> stickers) {
  StickerPlan plan;
  plan.answersObject = true;
  plan.objectStickers = std::move(stickers);
  return plan;
}

// The count is planned apart from the lists, so the two may disagree: a count of -3 with one list,
// or of 3 with two entries, reaches the module as it stands. An entry without a value sets a null
// list for its face.
StickerPlan faceStickers(int faceCount, std::vector<std::optional<PlannedList>> faces) {
  StickerPlan plan;
  plan.answersGeometry = true;
  plan.faceCount = faceCount;
  plan.faces = std::move(faces);
  return plan;
}

// r -> a -> b, all bag reps without stickers, one observer on r; `x` is a
// rep that no observer shows.
ScenePlan chain() {
  ScenePlan scene;
  scene.stickerCount = 3;
  // Rep 3 is nobody's child and no observer's root, which keeps it out of every occurrence tree.
  scene.reps.resize(4);
  scene.reps[0].children = {1};
  scene.reps[1].children = {2};
  scene.observers.push_back({0, 0});
  return scene;
}
// Positions in the reps that chain() lays out; its child numbers and these must change together.
constexpr int r = 0, a = 1, b = 2, x = 3;

// The driver clears the rep's sticker source before filling it, so the new plan replaces the old
// one whole, and then goes through the rep's notifier.
OperationPlan changeAndNotify(int rep, StickerPlan stickers) {
  OperationPlan operation;
  operation.kind = Kind::ChangeAndNotify;
  operation.rep = rep;
  operation.stickers = std::move(stickers);
  return operation;
}

// Calls the feature handler directly, without a notifier. The script decides what the lookup of
// father nodes answers: the tree's own answer, that answer with a null before and after it, or
// nothing.
OperationPlan update(int rep, FatherScript fathers = FatherScript::Tree) {
  OperationPlan operation;
  operation.kind = Kind::Update;
  operation.rep = rep;
  operation.fathers = fathers;
  return operation;
}

// The feature on the rep's first node in observer 0, or null.
const StickerModel::Feature* featureOf(const StickerModel& model, int rep) {
  const StickerModel::Observer& observer = model.Observers()[0];
  const std::vector<int> nodes = model.Payloads(0)[rep];
  // Nodes without a feature carry a negative index and are passed over, so a rep shown at several
  // nodes answers with the first feature met.
  for (int node : nodes)
    if (observer.nodes[node].feature >= 0) return &model.Features()[observer.nodes[node].feature];
  return nullptr;
}

int featureCount(const StickerModel& model) {
  int count = 0;
  // A node that is no longer alive can still stand in the list, so its feature index alone does
  // not count.
  for (const StickerModel::Node& node : model.Observers()[0].nodes)
    count += node.alive && node.feature >= 0;
  return count;
}

// One row of the table. An empty scene function leaves the chain as it is; expect sees the model
// after the last operation, while the driver compares the real objects after each one.
struct Case {
  std::string name;
  std::function<void(ScenePlan&)> scene;
  std::vector<OperationPlan> operations;
  std::function<void(const StickerModel&)> expect;
};

}  // namespace

TEST(RoadBadInput, KeepsWorkingLosesNothingLeaksNothing) {
  const StickerPlan s0 = objectStickers(PlannedList{0});
  const std::vector<Case> cases = {
      {"null list from the object interface: no feature, and an old one is erased",
       nullptr,
       {changeAndNotify(a, s0), changeAndNotify(a, objectStickers(std::nullopt))},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
      {"null and repeated elements are kept at their places",
       nullptr,
       {changeAndNotify(a, objectStickers(PlannedList{-1, 1, 1, -1}))},
       [](const StickerModel& model) {
         // A failed ASSERT returns from this lambda alone: the null pointer is not read below, and
         // the teardown checks still run.
         ASSERT_NE(featureOf(model, a), nullptr);
         EXPECT_EQ(featureOf(model, a)->objectStickers, PlannedList({-1, 1, 1, -1}));
       }},
      {"negative face count: no face is asked, the geometry gives no list",
       nullptr,
       {changeAndNotify(a, faceStickers(-3, {PlannedList{0}})),
        changeAndNotify(b, faceStickers(0, {PlannedList{0}}))},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
      {"faces without lists and an empty face list make an empty face list",
       nullptr,
       {changeAndNotify(a, faceStickers(3, {std::nullopt, PlannedList{}}))},
       [](const StickerModel& model) {
         ASSERT_NE(featureOf(model, a), nullptr);
         // Three faces are asked, but none yields a sticker: the first has a null list, the second
         // an empty one, the third no entry. The result must be a list of size 0, not a missing
         // list.
         EXPECT_EQ(featureOf(model, a)->faceStickers, PlannedList());
         EXPECT_FALSE(featureOf(model, a)->objectStickers);
       }},
      {"a null child ends the walk of the children",
       [](ScenePlan& scene) {
         scene.reps[r].children = {1, -1, 2};
         // Takes b away from a, so that b can be reached only past the null. Its stickers then
         // make a walk that went on visible as a feature.
         scene.reps[a].children = {};
         scene.reps[b].stickers = objectStickers(PlannedList{2});
       },
       {changeAndNotify(a, s0), update(r)},
       [](const StickerModel& model) {
         EXPECT_NE(featureOf(model, a), nullptr);
         EXPECT_EQ(featureOf(model, b), nullptr);
       }},
      {"null father-node entries around none: no step at all",
       [](ScenePlan& scene) { scene.reps[r].stickers = objectStickers(PlannedList{0}); },
       {update(r, FatherScript::NullsAround)},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
      {"no father node: the step runs on the rep's first node, with no father link",
       [](ScenePlan& scene) { scene.reps[r].stickers = objectStickers(PlannedList{0}); },
       {update(r), changeAndNotify(a, s0), update(a, FatherScript::Empty)},
       [](const StickerModel& model) {
         ASSERT_NE(featureOf(model, a), nullptr);
         // r has stickers and was updated first, so the missing link comes from the empty father
         // lookup and not from a lack of features above.
         EXPECT_EQ(featureOf(model, a)->father, -1);
       }},
      {"no father node and no node of the rep: nothing, and no descent",
       [](ScenePlan& scene) { scene.reps[b].stickers = objectStickers(PlannedList{0}); },
       {update(a, FatherScript::Empty)},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
      {"a rep that no observer shows has no hook: nothing happens",
       nullptr,
       {changeAndNotify(x, s0), update(x), update(x, FatherScript::Empty)},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
      {"a rep that answers no interface: nothing, an old feature erased",
       nullptr,
       {changeAndNotify(a, s0), changeAndNotify(a, StickerPlan())},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
      {"node creation fails: the feature holds nothing after its step, children are visited",
       [](ScenePlan& scene) { scene.reps[b].stickers = objectStickers(PlannedList{1}); },
       {[] {
         OperationPlan operation = changeAndNotify(a, objectStickers(PlannedList{0, 0}));
         // A bit mask over the operation's creation calls: bit 0 fails call 0, and call 1 finds 1
         // >> 1 = 0 and succeeds.
         operation.creationFailures = 1;  // a's node, not b's
         return operation;
       }()},
       [](const StickerModel& model) {
         EXPECT_EQ(featureOf(model, a), nullptr);
         ASSERT_NE(featureOf(model, b), nullptr);
         // Neither a nor r holds a feature here, so b has nothing above it to link to.
         EXPECT_EQ(featureOf(model, b)->father, -1);
       }},
      {"no storage for the tie: nobody is told",
       nullptr,
       {[] {
         OperationPlan operation = changeAndNotify(a, objectStickers(PlannedList{0}));
         // Values from 0 up schedule a failure just before the notifier is requested, negative
         // ones none. It is cancelled once the request returns, so the notification itself never
         // meets it.
         operation.allocationFailureAfter = 0;
         return operation;
       }()},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
      {"a rep class that the notifier does not extend gives no tie",
       [](ScenePlan& scene) { scene.reps[a].repClass = RepClass::Plain; },
       {changeAndNotify(a, s0)},
       [](const StickerModel& model) { EXPECT_EQ(featureCount(model), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScenePlan scene = chain();
    // Calling an empty std::function would throw, and many rows have none. The change must come
    // before the model and the driver are built, since both start from this scene.
    if (c.scene) c.scene(scene);
    StickerModel model(scene);
    RoadDriver driver(scene);
    for (const OperationPlan& operation : c.operations) {
      // The driver applies the operation to a model of its own as well; this one serves the row's
      // expectation.
      model.Apply(operation);
      for (const std::string& fault : driver.Apply(operation))
        ADD_FAILURE() << Describe(operation) << ": " << fault;
    }
    c.expect(model);
    // Called explicitly because the destructor tears down without reporting. Finish drops
    // observers, reps and stickers in turn and checks the references left between these stages.
    for (const std::string& fault : driver.Finish()) ADD_FAILURE() << "teardown: " << fault;
  }
}
