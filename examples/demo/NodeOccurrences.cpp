#include "NodeOccurrences.h"

#include <map>

#include "KELRep.h"
#include "StickerPathText.h"
#include "VisSGObserver.h"

namespace {

// Occurrences alike for the descent: those of one rep with one nearest node
// above them. They belong to the same node, or all to none, and the
// occurrences below them are alike too. The classes form a DAG, far smaller
// than the tree of occurrences where reps are shared.
struct OccurrenceClass {
  KELRep* rep;
  VisSGOccurrenceNode* node;     // the rep's node under the nearest node above, or null
  std::vector<size_t> children;  // the classes of the child occurrences, by listing
  long occurrences = 0;
  bool pathsComplete = false;  // no node at or below lacks a path still wanted
};

class Descent {
 public:
  Descent(VisSGObserver& observer, size_t pathsPerNode,
          const std::function<std::string_view(const KELRep&)>& nameOf,
          const std::function<bool(std::string_view)>& isName)
      : _Observer(observer), _PathsPerNode(pathsPerNode), _NameOf(nameOf), _IsName(isName) {}

  std::unordered_map<const VisSGOccurrenceNode*, NodeOccurrences> Run(KELRep& root) {
    std::vector<size_t> finished;  // classes, each after all the classes below it
    const size_t top = ClassOf(root, nullptr, _Observer.GetRootNode(), finished);
    // Counted fathers first: a class's count is complete once every class
    // above it has passed its count on.
    _Classes[top].occurrences = 1;
    for (auto at = finished.rbegin(); at != finished.rend(); ++at)
      for (size_t child : _Classes[*at].children)
        _Classes[child].occurrences += _Classes[*at].occurrences;
    for (const OccurrenceClass& occurrences : _Classes)
      if (occurrences.node) _Found[occurrences.node].count = occurrences.occurrences;
    std::vector<std::string_view> names;
    CollectPaths(top, names);
    return std::move(_Found);
  }

 private:
  // The class of the occurrences of `rep` whose nearest node above is
  // `above`, made with the classes below it on first sight.
  size_t ClassOf(KELRep& rep, VisSGOccurrenceNode* above, VisSGOccurrenceNode* node,
                 std::vector<size_t>& finished) {
    const auto [known, fresh] = _Index.emplace(std::make_pair(&rep, above), _Classes.size());
    if (!fresh) return known->second;
    const size_t index = known->second;
    _Classes.push_back({&rep, node, {}});
    VisSGOccurrenceNode* const nearest = node ? node : above;
    const KELRepChildren* children = rep.GetChildren();
    for (int i = 0; children && i < children->_Count && children->_Reps[i]; ++i) {
      KELRep& child = *children->_Reps[i];
      const size_t below =
          ClassOf(child, nearest, _Observer.FindNodeWithFather(child, nearest), finished);
      _Classes[index].children.push_back(below);
    }
    finished.push_back(index);
    return index;
  }

  // The paths of the occurrences of the class below the path `names`. Each
  // visit gives every node at or below that still wants paths one more, so
  // a class is visited a bounded number of times however often it occurs.
  void CollectPaths(size_t index, std::vector<std::string_view>& names) {
    OccurrenceClass& occurrences = _Classes[index];
    names.push_back(_NameOf(*occurrences.rep));
    bool complete = true;
    if (occurrences.node) {
      std::vector<std::string>& paths = _Found[occurrences.node].paths;
      if (paths.size() < _PathsPerNode) paths.push_back(StickerPathText(names, _IsName));
      complete = paths.size() >= _PathsPerNode;
    }
    for (size_t child : _Classes[index].children) {
      if (!_Classes[child].pathsComplete) CollectPaths(child, names);
      complete = complete && _Classes[child].pathsComplete;
    }
    _Classes[index].pathsComplete = complete;
    names.pop_back();
  }

  VisSGObserver& _Observer;
  const size_t _PathsPerNode;
  const std::function<std::string_view(const KELRep&)>& _NameOf;
  const std::function<bool(std::string_view)>& _IsName;
  std::vector<OccurrenceClass> _Classes;  // `children` index into it: it may grow meanwhile
  std::map<std::pair<const KELRep*, const VisSGOccurrenceNode*>, size_t> _Index;
  std::unordered_map<const VisSGOccurrenceNode*, NodeOccurrences> _Found;
};

}  // namespace

std::unordered_map<const VisSGOccurrenceNode*, NodeOccurrences> FindNodeOccurrences(
    VisSGObserver& observer, KELRep& root, size_t pathsPerNode,
    const std::function<std::string_view(const KELRep&)>& nameOf,
    const std::function<bool(std::string_view)>& isName) {
  return Descent(observer, pathsPerNode, nameOf, isName).Run(root);
}
