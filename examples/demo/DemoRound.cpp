#include "DemoRound.h"

#include <chrono>
#include <iostream>

#include "KELIRbaObserverNotifier.h"
#include "ProgressLine.h"
#include "RepOccurrences.h"
#include "TreePrinter.h"
#include "VisSGOccurrenceNode.h"

namespace {

constexpr size_t kNotifyLines = 10;

// What a component that changed the rep's stickers does: ask the rep for
// the notifier interface and tell its observers. Adds the call's time.
bool Notify(DemoScene& scene, KELRep& rep, bool tell, std::ostream& report, double& seconds) {
  void* out = nullptr;
  rep.QueryInterface(IID_KELIRbaObserverNotifier, &out);
  auto* notifier = static_cast<KELIRbaObserverNotifier*>(out);
  if (!notifier) {
    std::cerr << "kel_rba_demo: " << scene.NameOf(&rep) << " (" << rep.IsA()
              << ") does not answer KELIRbaObserverNotifier\n";
    return false;
  }
  if (tell)
    report << "  " << scene.NameOf(&rep) << ": QueryInterface(IID_KELIRbaObserverNotifier) gave a "
           << notifier->IsA() << " tie standing for "
           << scene.NameOf(static_cast<KELRep*>(notifier->GetImpl(0))) << "; NotifyObservers()\n";
  const auto start = std::chrono::steady_clock::now();
  notifier->NotifyObservers();
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  notifier->Release();
  return true;
}

// Why a view shows less than the round changed: nodes flagged not to
// descend that the round's walks reached or would have passed.
void FindStops(const DemoScene& scene, const DemoRound& round, const ViewSnapshot& view,
               std::vector<std::string>& stops) {
  for (const NodeSnapshot& node : view.nodes) {
    if (!(node.stateFlags & VisSGOccurrenceNode::kDoNotDescend) || !node.repObject) continue;
    const std::string where = view.view + ": " + node.path + " is flagged not to descend: ";
    if (!node.notifications.empty()) {
      stops.push_back(where +
                      "the update stopped there and reported it; nothing below it was "
                      "refreshed");
      continue;
    }
    for (KELRep* changed : round.notify) {
      if (changed != node.repObject && IsAtOrBelow(*changed, *node.repObject)) {
        stops.push_back(where + "the update of " + scene.NameOf(changed) +
                        " did not reach its occurrences below it");
      } else if (IsAtOrBelow(*node.repObject, *changed)) {
        stops.push_back(where + "the update of " + scene.NameOf(changed) +
                        " stopped there; nothing below it was refreshed");
      } else {
        continue;
      }
      break;
    }
  }
}

std::vector<ViewSnapshot> Snapshots(DemoScene& scene) {
  std::vector<ViewSnapshot> snapshots;
  for (DemoScene::View& view : scene.Views()) snapshots.push_back(TakeSnapshot(view, scene));
  return snapshots;
}

void PrintTrees(std::ostream& report, const std::vector<ViewSnapshot>& views,
                const TreeShowing& showing) {
  for (const ViewSnapshot& view : views) {
    if (showing.depth >= 0 || view.nodes.size() <= TreeShowing::kShownNodes)
      PrintTree(report, view, showing.depth >= 0 ? showing.depth : 1 << 30);
    else
      report << view.view << ": " << view.nodes.size() << " nodes, more than "
             << TreeShowing::kShownNodes << "; --depth N prints the first N levels\n";
  }
}

}  // namespace

bool RunRounds(DemoScene& scene, const std::vector<DemoRound>& rounds, const TreeShowing& showing,
               std::ostream& report, std::vector<RoundFigures>& figures) {
  if (scene.Reps().empty()) return true;
  const auto subtree = CountSubtreeOccurrences(*scene.Reps().front());
  const auto occurrences = CountOccurrences(*scene.Reps().front());
  std::vector<ViewSnapshot> before = Snapshots(scene);
  report << "\nInitial trees (objects / faces: the sticker feature's lists; stack: GetStack,\n"
            "nearest first; '-': no list):\n";
  PrintTrees(report, before, showing);

  for (size_t r = 0; r < rounds.size(); ++r) {
    const DemoRound& round = rounds[r];
    RoundFigures& done = figures.emplace_back();
    report << "\n== " << r + 1 << ". " << round.title << "\n";
    round.apply(scene);
    {
      const ProgressLine progress("kel_rba_demo: round " + std::to_string(r + 1) + ", " +
                                  std::to_string(round.notify.size()) + " notifications");
      for (size_t n = 0; n < round.notify.size(); ++n) {
        KELRep& rep = *round.notify[n];
        done.occurrenceSteps += occurrences.at(&rep) * subtree.at(&rep);
        if (!Notify(scene, rep, n < kNotifyLines, report, done.walkSeconds)) return false;
      }
    }
    if (round.notify.size() > kNotifyLines)
      report << "  ... and " << round.notify.size() - kNotifyLines << " more reps notified\n";
    done.views = Snapshots(scene);
    PrintTrees(report, done.views, showing);
    for (const ViewSnapshot& view : done.views) FindStops(scene, round, view, done.stops);
    for (const std::string& stop : done.stops) report << "Note: " << stop << "\n";
    if (r > 0) {
      report << "\nWhat changed:\n";
      for (size_t v = 0; v < done.views.size(); ++v)
        PrintChanges(report, before[v], done.views[v], TreeShowing::kChangeLines);
    }
    before = done.views;
  }
  return true;
}
