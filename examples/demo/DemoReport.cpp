#include "DemoReport.h"

#include <sys/resource.h>

#include <cstdio>

#include "RepOccurrences.h"

namespace {

double NsPerOccurrence(const RoundFigures& round, size_t views) {
  const double steps = static_cast<double>(round.occurrenceSteps) * static_cast<double>(views);
  return steps > 0 ? round.walkSeconds * 1e9 / steps : 0;
}

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

}  // namespace

SceneFigures FiguresOf(const DemoScene& scene, std::string name) {
  SceneFigures figures{std::move(name)};
  figures.reps = static_cast<long>(scene.Reps().size());
  if (scene.Reps().empty()) return figures;
  for (const auto& [rep, count] : CountOccurrences(*scene.Reps().front())) {
    figures.occurrences += count;
    figures.sharedReps += count > 1;
  }
  return figures;
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void PrintSummary(std::ostream& out, const SceneFigures& scene,
                  const std::vector<RoundFigures>& rounds) {
  out << "\nSummary of " << scene.scene << ": " << scene.reps << " reps (" << scene.sharedReps
      << " shared, occurring more than once), " << scene.occurrences << " occurrences\n";
  for (size_t r = 0; r < rounds.size(); ++r) {
    const RoundFigures& round = rounds[r];
    out << "  round " << r + 1 << ": walks " << Fixed(round.walkSeconds * 1e3, 3) << " ms over "
        << round.occurrenceSteps << " occurrences per view, "
        << Fixed(NsPerOccurrence(round, round.views.size()), 1) << " ns per occurrence\n";
    for (const ViewSnapshot& view : round.views)
      out << "    " << view.view << ": " << view.nodes.size() << " nodes made, " << view.Features()
          << " sticker features, " << view.Notifications() << " update notifications\n";
  }
  out << "  memory: " << Fixed(static_cast<double>(PeakResidentKiB()) / 1024, 1)
      << " MiB resident at most\n";
}

void WriteJson(std::ostream& out, const SceneFigures& scene,
               const std::vector<RoundFigures>& rounds) {
  out << "{\"scene\": " << JsonString(scene.scene) << ", \"reps\": " << scene.reps
      << ", \"shared_reps\": " << scene.sharedReps << ", \"occurrences\": " << scene.occurrences
      << ",\n \"rounds\": [";
  for (size_t r = 0; r < rounds.size(); ++r) {
    const RoundFigures& round = rounds[r];
    out << (r ? ",\n  " : "\n  ") << "{\"round\": " << r + 1
        << ", \"walk_seconds\": " << Fixed(round.walkSeconds, 6)
        << ", \"walk_ns_per_occurrence\": " << Fixed(NsPerOccurrence(round, round.views.size()), 1)
        << ", \"views\": [";
    for (size_t v = 0; v < round.views.size(); ++v) {
      const ViewSnapshot& view = round.views[v];
      out << (v ? ", " : "") << "{\"view\": " << JsonString(view.view)
          << ", \"reps\": " << scene.reps << ", \"shared_reps\": " << scene.sharedReps
          << ", \"occurrences\": " << scene.occurrences << ", \"nodes\": " << view.nodes.size()
          << ", \"features\": " << view.Features()
          << ", \"notifications\": " << view.Notifications() << "}";
    }
    out << "], \"stops\": [";
    for (size_t s = 0; s < round.stops.size(); ++s)
      out << (s ? ", " : "") << JsonString(round.stops[s]);
    out << "]}";
  }
  out << "\n ],\n \"peak_resident_kib\": " << PeakResidentKiB() << "}\n";
}
