#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ChoiceSource.h"
#include "RoadScenario.h"

// The randomized road with its choices read from the fuzzer's bytes: the
// same scenes, operations, model and checks. A fault is printed and aborts,
// so that the fuzzer keeps the input; leaks are the sanitizer's to report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kMaxOperations = 64;
  ByteChoices choices(data, size);
  const ScenarioOutcome outcome = RunScenario(choices, kMaxOperations, nullptr);
  if (outcome.faults.empty()) return 0;
  for (const std::string& fault : outcome.faults) std::fprintf(stderr, "%s\n", fault.c_str());
  std::abort();
}
