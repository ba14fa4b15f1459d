#pragma once

#include "KELBaseUnknown.h"

class KELRep;
class VisSGOccurrenceHook;

// A rep's children: the count first, then the array of child reps.
struct KELRepChildren {
  int _Count;
  KELRep** _Reps;
};

// A node of the scene's rep tree.
class KELRep : public KELBaseUnknown {
 public:
  // Null when the rep has no children record.
  virtual const KELRepChildren* GetChildren();

  // Null while no observer shows the rep.
  VisSGOccurrenceHook* _Hook;
};
