#include "VisSGOccurrenceTreeTestOnlyAccess.h"

#include "VisSGObserver.h"
#include "VisSGOccurrenceTree.h"

std::string VisSGOccurrenceTreeTestOnlyAccess::Verify(const VisSGOccurrenceTree& tree) {
  static_cast<void>(tree);
  return {};
}

std::string VisSGOccurrenceTreeTestOnlyAccess::Verify(VisSGObserver& observer) {
  return Verify(observer.GetOccurrenceTree());
}
