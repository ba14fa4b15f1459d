#pragma once

// Calls that the runtime answers as the platform would, but that break a
// rule its callers must keep. The stand-in counts them, so that tests can
// report a caller that relies on the runtime's forgiveness. Plain counters:
// the runtime runs on the scene-graph thread.
struct KELContractBreaks {
  int _ListReadsOutOfRange;         // a list read outside 1 to Size(), answered null
  int _ListsMadeWithCapacity;       // a list constructor given other than 0
  int _GetImplKindsOtherThanZero;   // GetImpl asked for a kind other than 0
  int _TieQueryStylesOtherThanOne;  // Tie_Query given a style other than 1
  int _EditsDuringCallbacks;        // a rep edited from inside a walk or a handler's call, refused
  // An observer destroyed from inside a notification or a handler's call:
  // it goes all the same, under whoever is calling it.
  int _ObserversDestroyedDuringCallbacks;
};

// Counted since the process started. A test that breaks a rule on purpose
// takes its own breaks back off.
KELContractBreaks& KELRecordedContractBreaks();

// List containers currently alive, whoever made them, for leak checks.
int KELLiveListCount();
