/*
 * Keeps the parts of an imported rep tree, releases their reps and derives the occurrence figures.
 * Parts are added first and counted afterwards; until then each part's count is zero.
 */
#include "ImportedAssembly.h"

#include "KELRep.h"
#include "RepOccurrences.h"

ImportedAssembly::~ImportedAssembly() { Clear(); }

void ImportedAssembly::Clear() {
  // One release per entry, so a shared rep must be added only once.
  for (Part& part : _Parts) part.rep->Release();
  _Parts.clear();
  _Occurrences = 0;
}

void ImportedAssembly::AddPart(KELRep* rep, PartKind kind, std::string name, int faces,
                               int material) {
  _Parts.push_back({rep, kind, std::move(name), faces, material, 0});
}

void ImportedAssembly::CountOccurrences() {
  // Root() reads the first part and needs one to exist.
  if (_Parts.empty()) return;
  const auto counts = ::CountOccurrences(Root());
  _Occurrences = 0;
  for (Part& part : _Parts) {
    const auto found = counts.find(part.rep);
    part.occurrences = found == counts.end() ? 0 : found->second;
    _Occurrences += part.occurrences;
  }
}

int ImportedAssembly::SharedReps() const {
  int shared = 0;
  for (const Part& part : _Parts) shared += part.occurrences > 1;
  return shared;
}
