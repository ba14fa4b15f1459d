#pragma once

#include <vector>

class KELBaseUnknown;
class KELRep;

// Reps that share one mesh, as an assembly of many identical parts does: a
// root over `placements` bags, each with an object sticker of its own kind
// (one sticker for all), over the same mesh, which has a sticker too. Every
// occurrence but the root's gets a node and a feature in the first walk.
class InstancedParts {
 public:
  explicit InstancedParts(long placements);
  InstancedParts(const InstancedParts&) = delete;
  InstancedParts& operator=(const InstancedParts&) = delete;
  ~InstancedParts();

  KELRep& Root() const { return *_Root; }
  long OccurrenceCount() const { return 1 + 2 * _Placements; }

 private:
  long _Placements;
  KELBaseUnknown* _Sticker;
  KELRep* _Mesh;
  KELRep* _Root;
};
