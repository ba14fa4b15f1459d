/*
 * Runs the rounds over a scene and records what each one did to the views. A round keeps a fixed
 * order: optional edits, sticker changes, notifications through the observer interface, then fresh
 * snapshots of the views. The snapshots feed the printed trees, the counts, the stop notes and,
 * from the second round on, the change listing against the round before. Figures about the rep
 * tree are carried from round to round and taken again only after an edit. A failed edit or a rep
 * without the interface ends the run early.
 */
#include "DemoRound.h"

#include <chrono>
#include <iostream>

#include "Counted.h"
#include "KELIRbaObserverNotifier.h"
#include "KELRbaStickerFeature.h"
#include "ProgressLine.h"
#include "SnapshotText.h"
#include "TreePrinter.h"
#include "VisSGOccurrenceNode.h"

namespace {

constexpr size_t kNotifyLines = 10;

// What a component that changed the rep's stickers does: ask the rep for
// the notifier interface and tell its observers. Adds the call's time.
bool Notify(DemoScene& scene, KELRep& rep, bool tell, std::ostream& report, double& seconds) {
  // Starts out null so that a query that leaves it alone reads as a missing interface; the query's
  // own result is not looked at.
  void* out = nullptr;
  rep.QueryInterface(IID_KELIRbaObserverNotifier, &out);
  auto* notifier = static_cast<KELIRbaObserverNotifier*>(out);
  if (!notifier) {
    std::cerr << "kel_rba_demo: " << scene.NameOf(&rep) << " (" << rep.IsA()
              << ") does not answer KELIRbaObserverNotifier\n";
    return false;
  }
  if (tell)
    report << "  " << Printable(scene.NameOf(&rep))
           << ": QueryInterface(IID_KELIRbaObserverNotifier) gave a " << notifier->IsA()
           << " tie standing for "
           << Printable(scene.NameOf(static_cast<KELRep*>(notifier->GetImpl(0))))
           << "; NotifyObservers()\n";
  // Only the NotifyObservers call lies between the two clock readings, which keeps the query and
  // the report text out of the time.
  const auto start = std::chrono::steady_clock::now();
  notifier->NotifyObservers();
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Gives back the reference that QueryInterface handed out.
  notifier->Release();
  return true;
}

// Nodes flagged not to descend that the round's walks reached or would have passed.
void FindStops(const DemoScene& scene, const DemoRound& round, const ViewSnapshot& view,
               std::vector<UpdateStop>& stops) {
  for (const NodeSnapshot& node : view.nodes) {
    if (!(node.stateFlags & VisSGOccurrenceNode::kDoNotDescend) || !node.repObject) continue;
    UpdateStop stop{view.view, node.Path(), node.stateFlags, UpdateStop::Kind::Reported, ""};
    // A node that carries notifications is its own evidence of a stop, so it is recorded without
    // naming a rep.
    if (!node.notifications.empty()) {
      stops.push_back(stop);
      continue;
    }
    // The first rep in notify order that is related to the node decides, so a node yields at most
    // one stop. The node's own rep is kept out of the first test and falls to the second, where it
    // counts as Stopped like a rep above the node.
    for (KELRep* changed : round.notify) {
      if (changed != node.repObject && IsAtOrBelow(*changed, *node.repObject))
        stop.kind = UpdateStop::Kind::NotReached;
      else if (IsAtOrBelow(*node.repObject, *changed))
        stop.kind = UpdateStop::Kind::Stopped;
      else
        continue;
      stop.update = scene.NameOf(changed);
      stops.push_back(stop);
      break;
    }
  }
}

// A view's nodes and features, leaving its update notifications alone.
std::vector<ViewCounts> CountViews(DemoScene& scene) {
  std::vector<ViewCounts> counts;
  for (DemoScene::View& view : scene.Views()) {
    ViewCounts& count = counts.emplace_back();
    count.view = view.name;
    for (VisSGOccurrenceNode* node : view.observer->GetNodes()) {
      ++count.nodes;
      count.features += node->GetFeature(KELRbaStickerFeature::FeatureFlag) != nullptr;
    }
  }
  return counts;
}

std::string EditText(const EditFigures& edits) {
  std::string text = "  edits: " + Counted(edits.occurrences.removed, "occurrence", "occurrences") +
                     " removed, " + std::to_string(edits.occurrences.added) + " added";
  // Both lists follow the order of the scene's views, so one index pairs them. With 5 features
  // before and 3 after, the text says 2 were erased.
  for (size_t v = 0; v < edits.after.size(); ++v)
    text += "; " + edits.after[v].view + ": " +
            Counted(edits.before[v].features - edits.after[v].features, "sticker feature",
                    "sticker features") +
            " erased, nodes " + std::to_string(edits.before[v].nodes) + " -> " +
            std::to_string(edits.after[v].nodes);
  return text + "\n";
}

std::vector<ViewSnapshot> Snapshots(DemoScene& scene) {
  std::vector<ViewSnapshot> snapshots;
  for (DemoScene::View& view : scene.Views()) snapshots.push_back(TakeSnapshot(view, scene));
  return snapshots;
}

void PrintTrees(std::ostream& report, const std::vector<ViewSnapshot>& views,
                const TreeShowing& showing) {
  for (const ViewSnapshot& view : views) {
    // A depth of 0 or more overrides the size limit; 1 << 30 serves as no depth limit. Without a
    // depth, 100 nodes still print whole and 101 are folded.
    if (showing.depth >= 0 || view.nodes.size() <= TreeShowing::kShownNodes) {
      PrintTree(report, view, showing.depth >= 0 ? showing.depth : 1 << 30);
      continue;
    }
    report << "(" << view.nodes.size() << " nodes, more than " << TreeShowing::kShownNodes
           << ": subtrees without sticker feature folded; --depth N shows the root and N "
              "levels below it)\n";
    PrintFoldedTree(report, view);
  }
}

void PrintChangeListing(std::ostream& report, const std::vector<ViewSnapshot>& before,
                        const std::vector<ViewSnapshot>& after, size_t round) {
  report << "\nWhat changed:\n";
  ProgressLine progress("kel_rba_demo: round " + std::to_string(round) + ", listing changes");
  for (size_t v = 0; v < after.size(); ++v)
    PrintChanges(report, before[v], after[v], TreeShowing::kChangeLines, [&](double done) {
      // Each view takes an equal share of the line: with two views, half of the second gives (1 +
      // 0.5) / 2 = 0.75.
      progress.Set((static_cast<double>(v) + done) / static_cast<double>(after.size()));
    });
}

}  // namespace

std::string StopText(const UpdateStop& stop) {
  std::string where = Printable(stop.view + ": " + stop.path) + " is flagged not to descend: ";
  switch (stop.kind) {
    case UpdateStop::Kind::Reported:
      return where + "the update stopped there and reported it; nothing below it was refreshed";
    case UpdateStop::Kind::Stopped:
      return where + "the update of " + Printable(stop.update) +
             " stopped there; nothing below it was refreshed";
    case UpdateStop::Kind::NotReached:
      return where + "the update of " + Printable(stop.update) +
             " did not reach its occurrences below it";
  }
  return where;
}

bool RunRounds(DemoScene& scene, const std::vector<DemoRound>& rounds, const TreeShowing& showing,
               std::ostream& report, RunFigures& figures) {
  // A scene without reps counts as success and leaves the figures as they were; past this point
  // front() has a rep to return.
  if (scene.Reps().empty()) return true;
  KELRep& root = *scene.Reps().front();
  auto subtree = CountSubtreeOccurrences(root);
  auto occurrences = CountOccurrences(root);
  figures.initial = SummarizeOccurrences(root);
  OccurrenceSummary current = figures.initial;
  std::vector<ViewSnapshot> before = Snapshots(scene);
  report << "\nInitial trees (objects / faces: the sticker feature's lists; stack: GetStack,\n"
            "nearest first; '-': no list):\n";
  PrintTrees(report, before, showing);

  for (size_t r = 0; r < rounds.size(); ++r) {
    const DemoRound& round = rounds[r];
    // The reference stays valid for the whole pass, because the vector grows only here, at the
    // start of the next round.
    RoundFigures& done = figures.rounds.emplace_back();
    report << "\n== " << r + 1 << ". " << round.title << "\n";
    if (round.edit) {
      EditFigures& edits = done.edits;
      edits.made = true;
      edits.before = CountViews(scene);
      std::string error;
      // On failure the round's entry stays in the figures, partly filled, and finalViews is not
      // set.
      if (!round.edit(edits.occurrences, error)) {
        std::cerr << "kel_rba_demo: " << error << "\n";
        return false;
      }
      edits.after = CountViews(scene);
      report << EditText(edits);
      // The edit may have changed the tree, so all three figures are taken again before the walks
      // use them; rounds without an edit reuse the earlier ones.
      subtree = CountSubtreeOccurrences(root);
      occurrences = CountOccurrences(root);
      current = SummarizeOccurrences(root);
    }
    done.scene = current;
    round.apply(scene);
    {
      const ProgressLine progress(
          "kel_rba_demo: round " + std::to_string(r + 1) + ", " +
          Counted(static_cast<long>(round.notify.size()), "notification", "notifications"));
      for (size_t n = 0; n < round.notify.size(); ++n) {
        KELRep& rep = *round.notify[n];
        // A rep that edits took out of the tree has no occurrence to walk.
        const auto shown = occurrences.find(&rep);
        // A rep shown 3 times with 4 occurrences in its subtree adds 3 * 4 = 12 steps. One without
        // an occurrence adds none but is still notified.
        if (shown != occurrences.end()) done.occurrenceSteps += shown->second * subtree.at(&rep);
        if (!Notify(scene, rep, n < kNotifyLines, report, done.walkSeconds)) return false;
      }
    }
    if (round.notify.size() > kNotifyLines)
      report << "  ... and "
             << Counted(static_cast<long>(round.notify.size() - kNotifyLines), "more rep",
                        "more reps")
             << " notified\n";
    // Taken after the notifications, so that the trees show what the walks left behind.
    std::vector<ViewSnapshot> after = Snapshots(scene);
    PrintTrees(report, after, showing);
    for (const ViewSnapshot& view : after) {
      done.views.push_back(
          {view.view, static_cast<long>(view.nodes.size()), view.Features(), view.Notifications()});
      FindStops(scene, round, view, done.stops);
    }
    for (const UpdateStop& stop : done.stops) report << "Note: " << StopText(stop) << "\n";
    if (r > 0) PrintChangeListing(report, before, after, r + 1);
    if (showing.keepTrees && showing.keepOccurrences && !after.empty())
      done.occurrences = TakeOccurrences(scene.Views().front(), scene, after.front());
    // Copied, not moved, because the snapshots are still needed as the next round's starting
    // point.
    if (showing.keepTrees) done.trees = after;
    before = std::move(after);
  }
  // Holds the last round's snapshots, or the initial ones when there were no rounds.
  figures.finalViews = std::move(before);
  return true;
}
