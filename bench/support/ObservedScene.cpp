/*
 * Keeps one observer per scene size, already walked once, so callers of Shared start from existing
 * nodes.
 */
#include "ObservedScene.h"

#include <map>
#include <memory>

ObservedScene& ObservedScene::Shared(long occurrences) {
  static std::map<long, std::unique_ptr<ObservedScene>> observed;
  std::unique_ptr<ObservedScene>& kept = observed[occurrences];
  if (!kept) {
    const BenchScene& scene = BenchScene::Shared(occurrences);
    kept = std::make_unique<ObservedScene>(scene);
    kept->Update(scene);
  }
  return *kept;
}
