#pragma once

#include <vector>

#include "BenchScene.h"

class KELListPtrKELBaseUnknown;

// The work that the update walk's contract makes unavoidable, written by
// hand as one loop over the scene's occurrences in walk order: for each
// occurrence whose rep has stickers, the lists the rep hands out (new copies
// with a reference per element), the face lists chained into one, the
// feature's own copies, and the disposal of the handed-out lists; a refresh
// also disposes of the feature's previous lists, a creation allocates the
// feature record. No interface query, no node look-up, no dispatch other
// than the stickers' own AddRef and Release.
class BaselineWalk {
 public:
  explicit BaselineWalk(const BenchScene& scene);
  BaselineWalk(const BaselineWalk&) = delete;
  BaselineWalk& operator=(const BaselineWalk&) = delete;
  ~BaselineWalk();

  void Create();   // the first walk: no record exists
  void Refresh();  // every record exists
  void Clear();

 private:
  struct Record {
    KELListPtrKELBaseUnknown* _Objects;
    KELListPtrKELBaseUnknown* _Faces;
  };

  const BenchScene& _Scene;
  std::vector<Record*> _Records;  // by occurrence
};
