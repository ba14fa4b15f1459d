#pragma once

#include <string>
#include <vector>

class KELRep;

// A rep tree made from an asset: a KEL3DBagRep per node of the asset, with
// its children in the asset's order (the meshes it references first, then
// its child nodes), and one KELSurfacicRep per referenced mesh, shared by
// every node that references it.
//
// The assembly holds one reference on each of its reps, dropped at its end.
class ImportedAssembly {
 public:
  enum class PartKind { Node, Mesh };
  struct Part {
    KELRep* rep;
    PartKind kind;
    std::string name;  // the asset's name, or "node#N" / "mesh#N" where it has none
    int faces;         // meshes: the mesh's face count
    int material;      // meshes: index into MaterialNames(); nodes: -1
    long occurrences;  // paths from the root to the rep
  };

  ImportedAssembly() = default;
  ImportedAssembly(const ImportedAssembly&) = delete;
  ImportedAssembly& operator=(const ImportedAssembly&) = delete;
  ~ImportedAssembly();

  // Takes over the caller's reference on `rep`; the part's occurrences are
  // counted by CountOccurrences.
  void AddPart(KELRep* rep, PartKind kind, std::string name, int faces, int material);
  // Drops every part.
  void Clear();
  void SetMaterialNames(std::vector<std::string> names) { _MaterialNames = std::move(names); }
  // Counts every part's occurrences below the first part, the root.
  void CountOccurrences();

  bool Empty() const { return _Parts.empty(); }
  KELRep& Root() const { return *_Parts.front().rep; }
  // Nodes in depth-first order, each mesh after the first node that uses it.
  const std::vector<Part>& Parts() const { return _Parts; }
  const std::vector<std::string>& MaterialNames() const { return _MaterialNames; }

  long Occurrences() const { return _Occurrences; }
  // Reps with more than one occurrence.
  int SharedReps() const;

 private:
  std::vector<Part> _Parts;
  std::vector<std::string> _MaterialNames;
  long _Occurrences = 0;
};
