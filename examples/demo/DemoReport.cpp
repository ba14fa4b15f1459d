/*
 * Writes the closing summary of a run from the figures gathered in RunFigures. PrintSummary goes
 * from the initial scene through the rounds and their views to memory, which is read at the time
 * of printing and so covers the whole run up to then.
 */
#include "DemoReport.h"

#include <sys/resource.h>

#include <cstdio>

#include "Counted.h"

namespace {

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

std::string SceneText(const OccurrenceSummary& scene) {
  return Counted(scene.reps, "rep", "reps") + " (" + std::to_string(scene.sharedReps) +
         " shared, occurring more than once), " +
         Counted(scene.occurrences, "occurrence", "occurrences");
}

}  // namespace

// Linux gives ru_maxrss in KiB, so it needs no conversion.
long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// occurrenceSteps counts one view, hence the product: 0.002 s over 1000 occurrences in 2 views is
// 1000 ns each. Without steps the result is 0, not a division by zero.
double NsPerOccurrence(const RoundFigures& round) {
  const double steps =
      static_cast<double>(round.occurrenceSteps) * static_cast<double>(round.views.size());
  return steps > 0 ? round.walkSeconds * 1e9 / steps : 0;
}

void PrintSummary(std::ostream& out, const std::string& scene, const RunFigures& figures) {
  out << "\nSummary of " << scene << ": " << SceneText(figures.initial) << "\n";
  // Tests whether the figure is present, not its value: a present 0 is still printed.
  if (figures.importerWarnings)
    out << "  importer: " << Counted(*figures.importerWarnings, "warning", "warnings")
        << " about parts it repaired or left out\n";
  for (size_t r = 0; r < figures.rounds.size(); ++r) {
    const RoundFigures& round = figures.rounds[r];
    out << "  round " << r + 1 << ": walks " << Fixed(round.walkSeconds * 1e3, 3) << " ms over "
        << Counted(round.occurrenceSteps, "occurrence", "occurrences") << " per view, "
        << Fixed(NsPerOccurrence(round), 1) << " ns per occurrence\n";
    if (round.edits.made) out << "    after its edits: " << SceneText(round.scene) << "\n";
    for (const ViewCounts& view : round.views)
      out << "    " << view.view << ": " << Counted(view.nodes, "node", "nodes") << " made, "
          << Counted(view.features, "sticker feature", "sticker features") << ", "
          << Counted(view.notifications, "update notification", "update notifications") << "\n";
  }
  out << "  memory: " << Fixed(static_cast<double>(PeakResidentKiB()) / 1024, 1)
      << " MiB resident at most\n";
}
