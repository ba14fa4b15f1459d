/*
 * Judges an observer's occurrence tree and sticker features by what the rep tree alone implies.
 * Each check begins with `descend`, which unfolds the reps into a flat vector where a parent
 * stands before its children, so later passes can read the parent's result by index. One check
 * sets that descent against the nodes in the reps' hooks and the observer's answers, the next
 * rebuilds each stack along its path, and the last repeats the descent in a new observer. Features
 * are read through `Answers`, whose cache holds good only while no feature changes.
 */
#include "RepTreeChecks.h"

#include <algorithm>
#include <list>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "CountingSticker.h"
#include "GatheredStickers.h"
#include "KELRbaStickerFeature.h"
#include "KELRep.h"
#include "StickerFeatureAt.h"
#include "UnscriptedObserverAnswers.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceNode.h"
#include "VisSGOccurrenceTreeTestOnlyAccess.h"
#include "VisSGOccurrenceUpdateData.h"

namespace {

// One occurrence is one path from the root, so a rep shown under two parents has two entries.
// `node` is null where the observer answers none.
struct Reached {
  int rep;
  int parent;  // occurrence index; -1 at the root
  VisSGOccurrenceNode* father;
  VisSGOccurrenceNode* node;
};

// The occurrences in tree order, each with the father node and the node
// that the observer answers for it. Stop bits play no part.
std::vector<Reached> descend(VisSGObserver& observer, int root, const RepTreeScene& scene) {
  std::vector<Reached> reached{{root, -1, nullptr, observer.GetRootNode()}};
  std::vector<int> pending{0};
  while (!pending.empty()) {
    // An index, not a reference, because the push_back below can move the elements of `reached`;
    // `father` is copied out for the same reason.
    const int at = pending.back();
    pending.pop_back();
    const KELRepChildren* children = scene.reps[reached[at].rep]->GetChildren();
    // With root node N, an occurrence without node under it passes N on, so its own children are
    // looked up under N too.
    VisSGOccurrenceNode* const father = reached[at].node ? reached[at].node : reached[at].father;
    const std::size_t first = reached.size();
    // Children [a, null, b] unfold to a alone: the walk ends at the first null even if the count
    // goes on.
    for (int index = 0; children && index < children->_Count && children->_Reps[index]; ++index) {
      KELRep& child = *children->_Reps[index];
      reached.push_back({scene.indexOf.at(&child), at, father,
                         UnscriptedObserverAnswers::FindNodeWithFather(observer, child, father)});
    }
    // Pushed from last to first so that the first child is unfolded first. Root 0 with children 1
    // and 2, and 3 below 1, gives 0, 1, 2, 3: siblings stand together, before what lies below
    // them.
    for (std::size_t child = reached.size(); child > first; --child)
      pending.push_back(static_cast<int>(child - 1));
  }
  return reached;
}

// The reps from the occurrence up to the root.
std::string where(const std::vector<Reached>& reached, int occurrence) {
  std::string path;
  // Climbing puts each rep in front, so reps 0, 2 and 5 from the root down read as /0/2/5.
  for (int at = occurrence; at >= 0; at = reached[at].parent)
    path = "/" + std::to_string(reached[at].rep) + path;
  return "occurrence " + path + ": ";
}

using Stickers = std::vector<KELBaseUnknown*>;

// What a consumer reads of the feature that answers for an occurrence.
struct Answer {
  bool feature = false;
  std::optional<Stickers> objectStickers, faceStickers;
  Stickers stack;
  bool operator==(const Answer& other) const {
    return feature == other.feature && objectStickers == other.objectStickers &&
           faceStickers == other.faceStickers && stack == other.stack;
  }
};

// Takes over the list: it is disposed of here, so the caller must not use it again. Null gives
// nullopt, an empty list an empty vector.
std::optional<Stickers> take(KELListPtrKELBaseUnknown* list) {
  if (!list) return std::nullopt;
  Stickers elements = Elements(list);
  DisposeOfStickerList(list);
  return elements;
}

// Each node's answer read once: many occurrences may share a node.
class Answers {
 public:
  // The entry is made before the feature is read, so a node without feature is remembered too.
  // References into a std::map survive later insertions, so the result stays valid as long as this
  // object.
  const Answer& Of(const VisSGOccurrenceNode* node) {
    const auto found = _Read.find(node);
    if (found != _Read.end()) return found->second;
    Answer& answer = _Read[node];
    if (KELRbaStickerFeature* feature = StickerFeatureAt(node)) {
      answer.feature = true;
      answer.objectStickers = take(feature->GetStickers());
      answer.faceStickers = take(feature->GetFaceStickers());
      // GetStack fills a list that its caller provides; `take` copies and disposes of it, and
      // cannot give nullopt for a list that exists.
      auto* stack = new KELListPtrKELBaseUnknown(0);
      feature->GetStack(stack);
      answer.stack = *take(stack);
    }
    return answer;
  }

 private:
  std::map<const VisSGOccurrenceNode*, Answer> _Read;
};

std::optional<Stickers> real(const std::optional<PlannedList>& planned, const RepTreeScene& scene) {
  if (!planned) return std::nullopt;
  Stickers elements;
  for (int sticker : *planned) elements.push_back(sticker < 0 ? nullptr : scene.stickers[sticker]);
  return elements;
}

}  // namespace

std::vector<std::string> CheckNodesByDescent(VisSGObserver& observer, int root,
                                             const RepTreeScene& scene) {
  std::vector<std::string> faults;
  const std::vector<Reached> reached = descend(observer, root, scene);
  // Flat, sorted vectors throughout: this runs after every operation.
  using Nodes = std::vector<const VisSGOccurrenceNode*>;
  // Sorts the range in place as well as testing it; the comparison of `answers` with `fathers`
  // below relies on that order.
  const auto sortedDistinct = [](auto begin, auto end) {
    std::sort(begin, end);
    return std::adjacent_find(begin, end) == end;
  };

  // The occurrences of each rep, in tree order, rep after rep.
  std::vector<int> firstOf(scene.reps.size() + 1, 0);
  // Counting sort: reps 0, 1, 2, 1 in tree order give firstOf 0, 1, 3, 4 and byRep 0, 1, 3, 2, so
  // the occurrences of rep 1 are byRep[1] and byRep[2].
  for (const Reached& at : reached) ++firstOf[at.rep + 1];
  std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());
  std::vector<int> byRep(reached.size());
  std::vector<int> next(firstOf.begin(), firstOf.end() - 1);
  for (int occurrence = 0; occurrence < static_cast<int>(reached.size()); ++occurrence)
    byRep[next[reached[occurrence].rep]++] = occurrence;

  Nodes found, listed, fathers, answers;
  std::vector<std::pair<const VisSGOccurrenceNode*, int>> repOf;  // (node, rep) as listed
  std::list<VisSGOccurrenceNode*> answered;
  for (int rep = 0; rep < static_cast<int>(scene.reps.size()); ++rep) {
    // A rep that the observer does not show has neither nodes nor fathers:
    // a node of one is the observer's and reached by no descent.
    if (firstOf[rep] == firstOf[rep + 1]) continue;
    const VisSGOccurrenceHook* hook = scene.reps[rep]->_Hook;
    const VisSGCompactList* payloads = hook ? hook->GetPayloads(&observer) : nullptr;
    listed.clear();
    fathers.clear();
    for (const VisSGPayloadEntry* entry = payloads ? payloads->_First : nullptr; entry;
         entry = entry->_Next) {
      listed.push_back(entry->_Node);
      fathers.push_back(entry->_Node->_Parent);
      repOf.emplace_back(entry->_Node, rep);
    }
    // A node is looked up by rep and father, so two under one father would make the answer
    // ambiguous.
    if (!sortedDistinct(fathers.begin(), fathers.end()))
      faults.push_back("two nodes of rep " + std::to_string(rep) + " share a father");

    fathers.clear();
    for (int index = firstOf[rep]; index < firstOf[rep + 1]; ++index) {
      const int occurrence = byRep[index];
      const Reached& at = reached[occurrence];
      // Collected before the test for a node, since an occurrence without one still has a father
      // node that FindFatherNodes must answer. The root has none.
      if (at.parent >= 0) fathers.push_back(at.father);
      if (!at.node) continue;
      found.push_back(at.node);
      if (std::find(listed.begin(), listed.end(), at.node) == listed.end())
        faults.push_back(where(reached, occurrence) + "its node is not listed for its rep");
      if (at.node->_Parent != at.father)
        faults.push_back(where(reached, occurrence) +
                         "its node is not a son of the father node it was found under");
    }
    std::sort(fathers.begin(), fathers.end());
    fathers.erase(std::unique(fathers.begin(), fathers.end()), fathers.end());
    answered.clear();
    UnscriptedObserverAnswers::FindFatherNodes(observer, *scene.reps[rep], answered);
    answers.assign(answered.begin(), answered.end());
    // An answer given twice is a fault too: A, B, B fails against A, B.
    if (!sortedDistinct(answers.begin(), answers.end()) || answers != fathers)
      faults.push_back("rep " + std::to_string(rep) + ": " + std::to_string(answered.size()) +
                       " father nodes, not the " + std::to_string(fathers.size()) +
                       " distinct ones of its occurrences");
  }
  // Sorting by node brings the entries of one node together, so comparing neighbours finds a node
  // listed twice.
  std::sort(repOf.begin(), repOf.end());
  for (std::size_t index = 1; index < repOf.size(); ++index)
    if (repOf[index].first == repOf[index - 1].first)
      faults.push_back("a node is listed for rep " + std::to_string(repOf[index - 1].second) +
                       " and for rep " + std::to_string(repOf[index].second));

  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  const std::vector<VisSGOccurrenceNode*> nodes = observer.GetNodes();
  for (std::size_t index = 0; index < nodes.size(); ++index)
    if (!std::binary_search(found.begin(), found.end(), nodes[index])) {
      // No rep index is below 0, so the search for (node, 0) lands on the first entry of that node
      // if it has one. Nodes of reps that were skipped above show as unlisted.
      const auto known = std::lower_bound(
          repOf.begin(), repOf.end(),
          std::make_pair(static_cast<const VisSGOccurrenceNode*>(nodes[index]), 0));
      const bool listedSomewhere = known != repOf.end() && known->first == nodes[index];
      faults.push_back("node " + std::to_string(index) + " (rep " +
                       (listedSomewhere ? std::to_string(known->second) : "unlisted") +
                       ") answers for no occurrence: no descent from the root reaches it");
    }
  // Every node of the observer found, so any more found are not its own.
  if (found.size() > nodes.size())
    faults.push_back("a node found by the descent is not the observer's");

  const std::string bookkeeping = VisSGOccurrenceTreeTestOnlyAccess::Verify(observer);
  if (!bookkeeping.empty()) faults.push_back("the occurrence tree's records: " + bookkeeping);
  return faults;
}

std::vector<std::string> CheckStacksByPath(VisSGObserver& observer, int root,
                                           const RepTreeScene& scene) {
  std::vector<std::string> faults;
  const std::vector<Reached> reached = descend(observer, root, scene);
  // What the reps on the path to each occurrence hand out as object stickers.
  std::vector<Stickers> stacks(reached.size());
  Answers answers;
  for (int occurrence = 0; occurrence < static_cast<int>(reached.size()); ++occurrence) {
    const Reached& at = reached[occurrence];
    const StickerPlan& stickers = scene.plans[at.rep].stickers;
    const std::optional<Stickers> objectStickers = real(GatheredObjectStickers(stickers), scene);
    const std::optional<Stickers> faceStickers = real(GatheredFaceStickers(stickers), scene);
    Stickers& stack = stacks[occurrence];
    // With [3, null, 5] here and [1] as the parent's stack, the expected stack is 5, 3, 1.
    if (objectStickers)
      std::copy_if(objectStickers->rbegin(), objectStickers->rend(), std::back_inserter(stack),
                   [](KELBaseUnknown* sticker) { return sticker != nullptr; });
    // The parent's stack is complete by now, as its index is lower. This comes before the early
    // exits below, because children need the stack even of an occurrence without lists.
    if (at.parent >= 0)
      stack.insert(stack.end(), stacks[at.parent].begin(), stacks[at.parent].end());

    const Answer& answer = answers.Of(at.node);
    const auto fault = [&](const std::string& what) {
      faults.push_back(where(reached, occurrence) + what);
    };
    // An empty list still counts as a list, so it calls for a feature.
    if (!objectStickers && !faceStickers) {
      if (answer.feature) fault("a sticker feature, while its rep hands out no list");
      continue;
    }
    if (!answer.feature) {
      fault(at.node ? "its node has no sticker feature" : "no node answers for it");
      continue;
    }
    if (answer.objectStickers != objectStickers)
      fault("the object stickers are not those its rep hands out");
    if (answer.faceStickers != faceStickers)
      fault("the face stickers are not those its rep hands out");
    if (answer.stack != stack)
      fault("the stack is not the object stickers along its path (" +
            std::to_string(answer.stack.size()) + " stickers, expected " +
            std::to_string(stack.size()) + ")");
  }
  return faults;
}

std::vector<std::string> CheckSameAsFreshObserver(VisSGObserver& observer, int root,
                                                  const RepTreeScene& scene,
                                                  VisSGOccurrenceFeatureGenericHandler& handler) {
  std::vector<std::string> faults;
  VisSGObserver fresh(*scene.reps[root]);
  fresh.RegisterHandler(KELRbaStickerFeature::FeatureId, &handler);
  VisSGOccurrenceUpdateData data;
  data._FeatureId = KELRbaStickerFeature::FeatureId;
  fresh.FeatureModified(*scene.reps[root], data);

  const std::vector<Reached> reached = descend(observer, root, scene);
  const std::vector<Reached> once = descend(fresh, root, scene);
  // Both descents follow the same children whatever nodes they meet, so the counts differ only if
  // the children changed in between.
  if (once.size() != reached.size())
    faults.push_back("a fresh observer unfolds " + std::to_string(once.size()) +
                     " occurrences, not " + std::to_string(reached.size()));
  // Only what the features hand out is compared, not which occurrences share a node, so nodes
  // placed differently are no fault by themselves.
  Answers answers, freshAnswers;
  for (int occurrence = 0; occurrence < static_cast<int>(std::min(reached.size(), once.size()));
       ++occurrence)
    if (!(answers.Of(reached[occurrence].node) == freshAnswers.Of(once[occurrence].node)))
      faults.push_back(where(reached, occurrence) +
                       "its lists or stack differ from a fresh observer's notified once");
  return faults;
}
