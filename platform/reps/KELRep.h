#pragma once

#include <vector>

#include "KELBaseUnknown.h"

class KELRep;
class VisSGOccurrenceHook;

// A rep's children: the count first, then the array of child reps.
struct KELRepChildren {
  int _Count;
  KELRep** _Reps;
};

// A node of the scene's rep tree. A rep holds one reference on each child
// it was given, and drops them when it is destroyed.
class KELRep : public KELBaseUnknown {
 public:
  KELRep();

  KELMetaClass* GetClassMeta() override;
  static KELMetaClass* MetaObject();

  // Null while the rep has no child.
  virtual const KELRepChildren* GetChildren();
  // Appends `child` (null too, which ends every walk of the children there)
  // and takes a reference on it.
  void AddChild(KELRep* child);

  // Null while no observer shows the rep. Observers create and delete it.
  VisSGOccurrenceHook* _Hook;

 protected:
  ~KELRep() override;

 private:
  std::vector<KELRep*> _ChildReps;
  KELRepChildren _Children;
};
