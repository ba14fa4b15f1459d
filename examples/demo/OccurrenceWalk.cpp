/*
 * Lists the paths of a rep tree with a stack of pending reps instead of recursion, so a rep
 * reached by two paths is entered twice, each time with its own father index.
 */
#include "OccurrenceWalk.h"

#include "KELRep.h"
#include "VisSGObserver.h"

std::vector<Occurrence> WalkOccurrences(VisSGObserver& observer, KELRep& root) {
  struct Pending {
    KELRep* rep;
    long father;
    VisSGOccurrenceNode* fatherNode;  // the node a node of `rep` hangs under
  };
  std::vector<Occurrence> occurrences;
  std::vector<Pending> pending = {{&root, -1, nullptr}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    VisSGOccurrenceNode* node = next.father < 0 ? observer.GetRootNode()
                                : next.fatherNode
                                    ? observer.FindNodeWithFather(*next.rep, next.fatherNode)
                                    : nullptr;
    occurrences.push_back({next.rep, next.father, node});
    const long at = static_cast<long>(occurrences.size()) - 1;
    // An occurrence without a node passes on the node it inherited, so its children are still
    // looked up under the nearest node above them.
    VisSGOccurrenceNode* below = node ? node : next.fatherNode;
    const KELRepChildren* children = next.rep->GetChildren();
    // Reversed, so that the first child is taken first.
    for (int i = children ? children->_Count : 0; i-- > 0;)
      if (KELRep* child = children->_Reps[i]) pending.push_back({child, at, below});
  }
  return occurrences;
}
