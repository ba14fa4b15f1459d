#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "ChoiceSource.h"
#include "RoadScenario.h"

// The randomized road with its choices read from the fuzzer's bytes: the
// same operations, model and checks, sixteen operations at most on scenes of
// a few dozen reps (the randomized suite runs long runs on large scenes), so
// that an input takes about a millisecond. A fault is printed and aborts,
// so that the fuzzer keeps the input; leaks are the sanitizer's to report.
// KEL_ROAD_TRACE=1 prints the scene and every operation, to replay an input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kMaxOperations = 16;
  static const bool trace = std::getenv("KEL_ROAD_TRACE") != nullptr;
  ByteChoices choices(data, size);
  const ScenarioOutcome outcome =
      RunScenario(choices, kSmallScenes, kMaxOperations, trace ? &std::cerr : nullptr);
  if (outcome.faults.empty()) return 0;
  for (const std::string& fault : outcome.faults) std::fprintf(stderr, "%s\n", fault.c_str());
  std::abort();
}
