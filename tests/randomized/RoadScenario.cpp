/*
 * Plays one whole scenario: a scene and then its operations are drawn from a single choice source,
 * run through RoadDriver, and the faults gathered. The draws are interleaved with the run, each
 * operation being generated just before it is applied. The describe functions turn plans into text
 * that serves both the trace and the fault lines.
 */
#include "RoadScenario.h"

#include <ostream>
#include <sstream>

#include "RoadDriver.h"
#include "SceneGenerator.h"

namespace {

// Keeps a missing list apart from an empty one: "none" against "[]". The entries 2, -1, 0 give
// "[s2 null s0]".
std::string describe(const std::optional<PlannedList>& list) {
  if (!list) return "none";
  std::ostringstream text;
  text << '[';
  for (std::size_t index = 0; index < list->size(); ++index)
    text << (index ? " " : "")
         << ((*list)[index] < 0 ? "null" : "s" + std::to_string((*list)[index]));
  text << ']';
  return text.str();
}

// A dash stands for an interface that is not answered. The face count is printed beside the lists
// because the two may differ: with 3 lists the generator draws a count from 1 to 5.
std::string describe(const StickerPlan& stickers) {
  std::ostringstream text;
  text << "object " << (stickers.answersObject ? describe(stickers.objectStickers) : "-");
  text << ", geometry ";
  if (!stickers.answersGeometry) return text.str() + "-";
  text << stickers.faceCount << " faces";
  for (const std::optional<PlannedList>& face : stickers.faces) text << ' ' << describe(face);
  return text.str();
}

}  // namespace

std::string Describe(const OperationPlan& operation) {
  // Indexed by the enumerator's value, so the names must keep the order of OperationPlan::Kind.
  static const char* const kKinds[] = {"change stickers", "notify",       "change and notify",
                                       "update",          "erase",        "set flags",
                                       "materialise",     "drop sticker", "insert child",
                                       "remove child",    "move child"};
  static const char* const kFathers[] = {"tree", "nulls around", "empty"};
  std::ostringstream text;
  text << kKinds[static_cast<int>(operation.kind)] << ": rep " << operation.rep << ", observer "
       << operation.observer << ", node " << operation.node << ", flags " << operation.flags
       << ", fathers " << kFathers[static_cast<int>(operation.fathers)] << ", failing creations "
       << operation.creationFailures << ", allocation failure after "
       << operation.allocationFailureAfter << (operation.holdTie ? ", tie held" : "")
       << ", failing allocation " << operation.failingAllocation << ", sticker "
       << operation.sticker << ", child " << operation.child << " at " << operation.index << " to "
       << operation.toIndex << "; " << describe(operation.stickers);
  return text.str();
}

ScenarioOutcome RunScenario(ChoiceSource& choices, const SceneLimits& limits, int maxOperations,
                            std::ostream* trace) {
  ScenarioOutcome outcome;
  const ScenePlan scene = GenerateScene(choices, limits);
  if (trace) {
    *trace << scene.reps.size() << " reps, " << scene.observers.size() << " observers, "
           << scene.stickerCount << " stickers\n";
    static const char* const kClasses[] = {"bag", "surfacic", "custom", "plain"};
    for (std::size_t rep = 0; rep < scene.reps.size(); ++rep) {
      *trace << "rep " << rep << " (" << kClasses[static_cast<int>(scene.reps[rep].repClass)]
             << "): children";
      for (int child : scene.reps[rep].children) *trace << ' ' << child;
      *trace << "; " << describe(scene.reps[rep].stickers) << '\n';
    }
    for (const ObserverPlan& observer : scene.observers)
      *trace << "observer on rep " << observer.root << ", new nodes get flags "
             << observer.createdNodeFlags << '\n';
  }
  RoadDriver driver(scene);
  while (outcome.operations < maxOperations && !choices.Exhausted()) {
    // Drawn against the scene as generated: children inserted, removed or moved by earlier
    // operations do not change this plan.
    const OperationPlan operation = GenerateOperation(choices, scene);
    ++outcome.operations;
    if (trace) *trace << outcome.operations << ": " << Describe(operation) << '\n';
    for (const std::string& fault : driver.Apply(operation))
      outcome.faults.push_back("operation " + std::to_string(outcome.operations) + " (" +
                               Describe(operation) + "): " + fault);
    // Leaves only after every fault of this operation is gathered; a further one would start from
    // a scene and a model that may already disagree.
    if (!outcome.faults.empty()) break;
  }
  // Read before the early return, so that a failing scenario reports its counts too.
  outcome.counts = driver.Model().WalkCounts();
  outcome.rootWalksChecked = driver.RootWalksChecked();
  // The teardown checks would mostly echo the earlier fault, so they are skipped; the driver's
  // destructor still tears the scene down.
  if (!outcome.faults.empty()) return outcome;
  for (const std::string& fault : driver.Finish()) outcome.faults.push_back("teardown: " + fault);
  return outcome;
}
