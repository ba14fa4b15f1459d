/*
 * Checks a whole occurrence tree against what can be worked out afresh from the rep tree and
 * returns the first disagreement as text, or an empty string. A walk from the root gathers the
 * occurrences, the shown records and a member count for each node. The later passes compare the
 * reps' lists, the index, the node counts and the pools with those, so they must follow the walk:
 * their expected totals come from what it reached.
 */
#include "VisSGOccurrenceTreeTestOnlyAccess.h"

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "KELRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"
#include "VisSGOccurrenceTree.h"

namespace {

// Collects what disagrees; the first fault is the one reported.
class Faults {
 public:
  // Later faults are dropped before any text is built, as one broken link can set off several
  // checks.
  template <typename... Parts>
  void Add(const Parts&... parts) {
    if (!_First.empty()) return;
    std::ostringstream text;
    (text << ... << parts);
    _First = text.str();
  }
  std::string First() const { return _First; }

 private:
  std::string _First;
};

std::vector<const VisSGOccurrence*> childrenOf(const VisSGOccurrence& occurrence) {
  if (!occurrence._Children) return {};
  VisSGOccurrence* const* slots = occurrence._Children->Slots();
  return {slots, slots + occurrence._Children->_Count};
}

// The rep's node under `father` as the payload list and the index say,
// without the tree's look-up cache.
const VisSGMaterialisedNode* nodeUnder(const VisSGPointerPairIndex& index,
                                       const VisSGShownRep& record,
                                       const VisSGMaterialisedNode* father) {
  const VisSGPayloadEntry* first = record._Entry._Payloads._First;
  if (!first) return nullptr;
  // The index holds only nodes of reps that have two or more, so a lone node is matched by its own
  // father instead: if it stands under A, asking for B gives null.
  if (first->_Next) return static_cast<const VisSGMaterialisedNode*>(index.Find(&record, father));
  const auto* only = static_cast<const VisSGMaterialisedNode*>(first->_Node);
  return only->_Parent == father ? only : nullptr;
}

// Members of a class below `occurrence` with none in between.
std::uint32_t sonsBelow(const VisSGOccurrence& occurrence) {
  // A child with a node counts as one and hides what is below it; a child without one passes on
  // its own total. One child with a node, beside one without that has two children with nodes,
  // gives 1 + 2 = 3.
  std::uint32_t sons = 0;
  for (const VisSGOccurrence* child : childrenOf(occurrence))
    sons += child->_Node ? 1 : sonsBelow(*child);
  return sons;
}

}  // namespace

std::string VisSGOccurrenceTreeTestOnlyAccess::Verify(const VisSGOccurrenceTree& tree) {
  Faults faults;
  const VisSGMaterialisedNode* const recent = tree._Recent._Node;
  std::vector<const VisSGOccurrence*> occurrences;
  std::map<const VisSGMaterialisedNode*, std::uint32_t> members;
  std::set<const VisSGShownRep*> records;

  // The occurrences unfold the rep tree, and each is in the class that the
  // descent from the root gives it.
  struct Pending {
    const VisSGOccurrence* occurrence;
    const VisSGMaterialisedNode* fatherNode;  // of the occurrence, by descent
  };
  if (!tree._Root || !tree._Root->_Node || tree._Root->_Node->_Parent)
    faults.Add("the root occurrence is not the root node's member");
  std::vector<Pending> pending{{tree._Root, nullptr}};
  // With no root the stack still holds one null entry, which the second condition keeps from being
  // followed.
  while (!pending.empty() && tree._Root) {
    const auto [occurrence, fatherNode] = pending.back();
    pending.pop_back();
    occurrences.push_back(occurrence);
    records.insert(occurrence->_Shown);
    KELRep& rep = *occurrence->_Shown->_Rep;
    if (occurrence != tree._Root) {
      const VisSGMaterialisedNode* expected =
          nodeUnder(tree._NodeIndex, *occurrence->_Shown, fatherNode);
      if (occurrence->_Node != expected)
        faults.Add("an occurrence is in the class of ", occurrence->_Node,
                   " where its path leads to ", expected);
    }
    if (occurrence->_Node) ++members[occurrence->_Node];
    if (occurrence->_Sons != sonsBelow(*occurrence))
      faults.Add("an occurrence counts ", occurrence->_Sons, " sons for ", sonsBelow(*occurrence));
    const KELRepChildren* children = rep.GetChildren();
    const std::vector<const VisSGOccurrence*> shown = childrenOf(*occurrence);
    // Only the children before the first null count: A, B, null, C gives 2.
    int visible = 0;
    while (children && visible < children->_Count && children->_Reps[visible]) ++visible;
    if (static_cast<int>(shown.size()) != visible)
      faults.Add("an occurrence shows ", shown.size(), " children of ", visible);
    if (occurrence->_Children && occurrence->_Children->_Count > occurrence->_Children->_Capacity)
      faults.Add("a children block holds more than its room");
    // An occurrence without a node is passed over, so its children are looked up under the nearest
    // node above it.
    const VisSGMaterialisedNode* childrenFather =
        occurrence->_Node ? occurrence->_Node : fatherNode;
    // Pushed last to first, so the first child is popped first and the walk meets faults in tree
    // order.
    for (std::size_t index = shown.size(); index-- > 0;) {
      if (static_cast<int>(index) < visible && shown[index]->_Shown->_Rep != children->_Reps[index])
        faults.Add("an occurrence's child ", index, " is of another rep");
      if (shown[index]->_Parent != occurrence)
        faults.Add("a child occurrence names another parent");
      pending.push_back({shown[index], childrenFather});
    }
  }

  // Each record lists its rep's occurrences, is in the rep's hook, and lists
  // its nodes, each once, in the payload list.
  std::size_t listed = 0, nodes = 0, indexed = 0, inRooms = 0;
  for (const VisSGShownRep* record : records) {
    // The first observer of a rep keeps its record in the hook's room.
    inRooms += record == VisSGOccurrenceHook::Room(*record->_Rep->_Hook);
    std::uint32_t count = 0;
    const VisSGOccurrence* last = nullptr;
    for (const VisSGOccurrence* at = record->_FirstOccurrence; at; at = at->_NextOfRep, ++count) {
      if (at->_Shown != record) faults.Add("a rep's occurrence list holds another rep's");
      if (last && at->_PreviousOfRep != last) faults.Add("a rep's occurrence list is broken");
      last = at;
    }
    // The first occurrence's back link names the last one: in A, B, C it is C, and a lone
    // occurrence names itself.
    if (record->_FirstOccurrence && record->_FirstOccurrence->_PreviousOfRep != last)
      faults.Add("a rep's first occurrence does not name the last");
    if (count != record->_Occurrences)
      faults.Add("a rep counts ", record->_Occurrences, " occurrences of ", count);
    listed += count;
    if (tree.Find(*record->_Rep) != record) faults.Add("a rep's hook does not lead to its record");
    if (record->_Entry._Observer != &tree._Observer || record->_Entry._Record != record)
      faults.Add("a record's hook entry names another observer or record");

    std::vector<const VisSGMaterialisedNode*> ofRep;
    const VisSGMaterialisedNode* previous = nullptr;
    for (const VisSGPayloadEntry* entry = record->_Entry._Payloads._First; entry;
         entry = entry->_Next) {
      const auto* node = static_cast<const VisSGMaterialisedNode*>(entry->_Node);
      if (&node->_Payload != entry) faults.Add("a payload entry is not its node's own");
      if (node->_Shown != record) faults.Add("a rep's payload list holds another rep's node");
      if (node->_PreviousOfRep != previous) faults.Add("a node names the wrong previous node");
      // This count must be back at 0 whenever the tree is verified.
      if (node->_Moved) faults.Add("a node keeps a count of moved members");
      if (!members.count(node)) faults.Add("a node stands for no occurrence");
      for (const VisSGMaterialisedNode* other : ofRep)
        if (other->_Parent == node->_Parent) faults.Add("two nodes of one rep share a father");
      ofRep.push_back(node);
      previous = node;
    }
    // Node lists differ from occurrence lists here: the first node's back link is null and the
    // record holds the last.
    if (record->_LastNode != previous) faults.Add("a rep's last node is not its list's last");
    nodes += ofRep.size();
    if (ofRep.size() > 1) {
      indexed += ofRep.size();
      for (const VisSGMaterialisedNode* node : ofRep)
        if (tree._NodeIndex.Find(record, node->_Parent) != node)
          faults.Add("the index does not answer a node under its father");
    }
  }
  if (listed != occurrences.size())
    faults.Add("the reps list ", listed, " occurrences; the tree has ", occurrences.size());
  // The look-ups above show that the needed entries exist; the size shows that no stale ones
  // remain.
  if (tree._NodeIndex.Size() != indexed)
    faults.Add("the index holds ", tree._NodeIndex.Size(), " entries for ", indexed, " nodes");

  // A class is the node's members, counted right, under the node's father.
  for (const auto& [node, count] : members) {
    if (node->_Members != count)
      faults.Add("a node counts ", node->_Members, " members of ", count);
    if (!records.count(node->_Shown)) faults.Add("a member's node is of a rep not shown");
  }
  for (const VisSGOccurrence* occurrence : occurrences) {
    if (!occurrence->_Node || occurrence == tree._Root) continue;
    // Occurrences without a node are skipped on the way up; the root has nothing above it and was
    // checked first.
    const VisSGOccurrence* above = occurrence->_Parent;
    while (above && !above->_Node) above = above->_Parent;
    if (!above || occurrence->_Node->_Parent != above->_Node)
      faults.Add("a node's father is not the node above its member");
  }
  // The listed nodes were checked for members above; equal totals then rule out a member's node
  // that no list holds.
  if (members.size() != nodes)
    faults.Add(members.size(), " nodes have members; the payload lists hold ", nodes);
  // The cached pointer is only compared, not followed, so one to a node already gone can be
  // reported.
  if (recent && !members.count(recent)) faults.Add("the look-up cache holds a node that is gone");

  // Records in a hook's room do not come from the pool: 5 records with 3 in rooms leave 2 lent.
  if (tree._Records.InUse() != records.size() - inRooms)
    faults.Add("the record pool lends ", tree._Records.InUse(), " for ", records.size(), " less ",
               inRooms, " in the hooks' rooms");
  // A higher figure means that an occurrence left the tree but was not given back to the pool.
  if (tree._Occurrences.InUse() != occurrences.size())
    faults.Add("the occurrence pool lends ", tree._Occurrences.InUse(), " for ",
               occurrences.size());
  if (tree._Nodes.InUse() != nodes)
    faults.Add("the node pool lends ", tree._Nodes.InUse(), " for ", nodes);
  return faults.First();
}

std::string VisSGOccurrenceTreeTestOnlyAccess::Verify(VisSGObserver& observer) {
  return Verify(observer.GetOccurrenceTree());
}
