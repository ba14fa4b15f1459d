/*
 * Interposes VisSGOccurrenceNode::AddFeature and picks its behaviour from one file-wide setting,
 * which an AddFeatureAnswer sets when constructed and clears when destroyed.
 */
#include "AddFeatureAnswer.h"

#include <dlfcn.h>

#include <optional>

#include "VisSGOccurrenceNode.h"

namespace {
std::optional<AddFeatureAnswer::Lie> current;

using AddFeatureFunction = int (*)(VisSGOccurrenceNode*, VisSGOccurrenceFeature*);

// The platform library's own definition, behind this one.
AddFeatureFunction platformAddFeature() {
  // RTLD_NEXT searches after the object holding this code, so the lookup does not find this
  // definition and recurse.
  static const auto function = reinterpret_cast<AddFeatureFunction>(
      dlsym(RTLD_NEXT, "_ZN19VisSGOccurrenceNode10AddFeatureEP22VisSGOccurrenceFeature"));
  return function;
}
}  // namespace

AddFeatureAnswer::AddFeatureAnswer(Lie lie) { current = lie; }

AddFeatureAnswer::~AddFeatureAnswer() { current.reset(); }

int VisSGOccurrenceNode::AddFeature(VisSGOccurrenceFeature* feature) {
  // An empty optional equals no Lie, so without a live AddFeatureAnswer the platform's answer
  // passes through.
  if (current == AddFeatureAnswer::Lie::RefusesButAnswersOne) return 1;
  const int answer = platformAddFeature()(this, feature);
  return current == AddFeatureAnswer::Lie::TakesButAnswersZero ? 0 : answer;
}
