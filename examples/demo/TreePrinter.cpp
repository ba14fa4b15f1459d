/*
 * Prints tree snapshots as aligned text, either cut at a depth or with featureless subtrees
 * folded, and lists what differs between two snapshots. Both tree printers decide which nodes show
 * and leave the layout to PrintRows, which takes its lines from TreePrefixes. The vectors passed
 * between them go by position in the snapshot, so each has an entry for hidden nodes too.
 * PrintChanges first pairs the nodes of the two snapshots and then has NodeChanges describe each
 * later node.
 */
#include "TreePrinter.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Counted.h"
#include "SnapshotText.h"
#include "SubtreeFolding.h"

namespace {

std::string NotificationsText(const NodeSnapshot& node) {
  std::string text;
  for (unsigned int flag : node.notifications)
    text += "  <- update notification (flag " + std::to_string(flag) + ")";
  return text;
}

// Pads by columns on the terminal, not by bytes, so that names with wide or combining characters
// still line up.
std::string Pad(std::string text, size_t width) {
  const size_t shown = DisplayWidth(text);
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

// Tree drawing: the line prefix of each shown node, from its place among its
// shown siblings and those of its ancestors.
std::vector<std::string> TreePrefixes(const ViewSnapshot& view, const std::vector<bool>& shown) {
  // Siblings overwrite each other in snapshot order, which leaves the last shown one. Hidden
  // siblings are skipped, or a shown node would get a branch line leading to nothing.
  std::unordered_map<const VisSGOccurrenceNode*, const VisSGOccurrenceNode*> lastChild;
  std::unordered_map<const VisSGOccurrenceNode*, std::string> childIndent;
  for (size_t i = 0; i < view.nodes.size(); ++i)
    if (shown[i]) lastChild[view.nodes[i].parent] = view.nodes[i].node;
  std::vector<std::string> prefixes;
  // A father must stand before its children, whose prefixes build on its indent. Hidden nodes get
  // a prefix too, which keeps the result in step with the snapshot's positions.
  for (const NodeSnapshot& node : view.nodes) {
    if (!node.parent) {
      prefixes.push_back("");
      childIndent[node.node] = "";
      continue;
    }
    const bool last = lastChild[node.parent] == node.node;
    // The reference outlives the insertion below, because an unordered_map does not move its
    // elements when it grows.
    const std::string& indent = childIndent[node.parent];
    prefixes.push_back(indent + (last ? "`-- " : "|-- "));
    // Under a father that has siblings to come, the bar runs on: its last child gets "|   `-- ".
    childIndent[node.node] = indent + (last ? "    " : "|   ");
  }
  return prefixes;
}

// What changed at one node; `was` is null for a new node.
std::vector<std::string> NodeChanges(const NodeSnapshot* was, const NodeSnapshot& now) {
  std::vector<std::string> changes;
  if (!was) changes.push_back("new node");
  // A new node that has a feature reports both "new node" and "sticker feature created".
  if (!was || was->hasFeature != now.hasFeature) {
    if (now.hasFeature) changes.push_back("sticker feature created");
    if (was && !now.hasFeature) changes.push_back("sticker feature erased");
  }
  if (now.hasFeature && was && was->hasFeature) {
    // The texts are compared, so going from no recorded list to an empty one counts as a change,
    // "- -> (empty)".
    const std::string objectsWere = ListText(was->objectsRecorded, was->objects);
    const std::string objectsAre = ListText(now.objectsRecorded, now.objects);
    if (objectsWere != objectsAre)
      changes.push_back("objects " + objectsWere + " -> " + objectsAre);
    const std::string facesWere = ListText(was->facesRecorded, was->faces);
    const std::string facesAre = ListText(now.facesRecorded, now.faces);
    if (facesWere != facesAre) changes.push_back("faces " + facesWere + " -> " + facesAre);
  }
  // Needs no feature on either side: a node whose feature was erased may also say "stack a, b ->
  // -".
  if (was && was->stack != now.stack)
    changes.push_back("stack " + (was->hasFeature ? Join(was->stack) : "-") + " -> " +
                      (now.hasFeature ? Join(now.stack) : "-"));
  if (!now.notifications.empty()) changes.push_back("update notification sent");
  return changes;
}

// The rows of the shown nodes, columns aligned: node, class, then the
// feature's objects, faces and stack; a node that stands for a folded
// subtree says how many nodes it holds. The count of nodes not shown.
long PrintRows(std::ostream& out, const ViewSnapshot& view, const std::vector<bool>& shownNodes,
               const std::vector<long>& folded) {
  const std::vector<std::string> prefixes = TreePrefixes(view, shownNodes);
  std::vector<std::vector<std::string>> rows = {{"node", "class", "objects", "faces", "stack"}};
  // The heading's entry is one past the last position, which the test before the flags are added
  // relies on.
  std::vector<size_t> shown = {view.nodes.size()};  // by row; the heading shows none
  for (size_t i = 0; i < view.nodes.size(); ++i) {
    if (!shownNodes[i]) continue;
    const NodeSnapshot& node = view.nodes[i];
    shown.push_back(i);
    std::vector<std::string> row = {prefixes[i] + Printable(node.rep), node.repClass};
    if (node.hasFeature) {
      row.push_back(Printable(ListText(node.objectsRecorded, node.objects)));
      row.push_back(Printable(ListText(node.facesRecorded, node.faces)));
      row.push_back(Printable(Join(node.stack)));
    } else {
      row.push_back("(no sticker feature)");
    }
    rows.push_back(std::move(row));
  }
  // A row's last cell sets no width, so "(no sticker feature)" does not widen the objects column,
  // and the stack column needs no padding.
  std::vector<size_t> widths(5, 0);
  for (const auto& row : rows)
    for (size_t c = 0; c + 1 < row.size(); ++c)
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));

  out << Printable(view.view) << ":\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line = "  ";
    // Two spaces part the columns; the last cell is left unpadded, so lines do not end in blanks.
    for (size_t c = 0; c < rows[r].size(); ++c)
      line += c + 1 < rows[r].size() ? Pad(rows[r][c], widths[c] + 2) : rows[r][c];
    if (shown[r] < view.nodes.size()) {
      const NodeSnapshot& node = view.nodes[shown[r]];
      line += FlagsText(node) + NotificationsText(node);
      if (folded[shown[r]] > 0)
        line += "  [+ " + Counted(folded[shown[r]], "node", "nodes") +
                " below, none with a sticker feature]";
    }
    out << line << "\n";
  }
  // One entry of `shown` is the heading: with 10 nodes of which 7 show, it has 8 entries and the
  // result is 3.
  return static_cast<long>(view.nodes.size() - (shown.size() - 1));
}

}  // namespace

void PrintTree(std::ostream& out, const ViewSnapshot& view, int maxDepth) {
  std::vector<bool> shown;
  for (const NodeSnapshot& node : view.nodes) shown.push_back(node.depth <= maxDepth);
  // The zeros say that no node stands for others; the cut is told in one line after the tree
  // instead.
  const long hidden = PrintRows(out, view, shown, std::vector<long>(view.nodes.size(), 0));
  if (hidden > 0)
    out << "  (" << Counted(hidden, "node", "nodes") << " below level " << maxDepth
        << " not shown)\n";
}

void PrintFoldedTree(std::ostream& out, const ViewSnapshot& view) {
  const SubtreeFolding folding = FoldSubtrees(view, true);
  // The count of hidden nodes is not needed, since each folded row names its own.
  PrintRows(out, view, folding.shown, folding.folded);
}

void PrintChanges(std::ostream& out, const ViewSnapshot& before, const ViewSnapshot& after,
                  int maxLines, const std::function<void(double)>& progress) {
  constexpr size_t kProgressStep = 4096;  // nodes between two reports
  // A node is the same where its address and its path are: edits destroy
  // nodes, and a new one may take a destroyed one's address.
  std::unordered_map<const VisSGOccurrenceNode*, const NodeSnapshot*> was;
  was.reserve(before.nodes.size());
  // The map points into `before`, whose nodes must stay in place during the call.
  for (const NodeSnapshot& node : before.nodes) was.emplace(node.node, &node);
  std::vector<const NodeSnapshot*> earlier(after.nodes.size(), nullptr);  // by position in `after`
  std::unordered_set<const NodeSnapshot*> kept;
  for (size_t i = 0; i < after.nodes.size(); ++i) {
    const auto found = was.find(after.nodes[i].node);
    // When a new node takes over an address under another path, the old one is reported as removed
    // and the new one as new.
    if (found == was.end() || found->second->path != after.nodes[i].path) continue;
    earlier[i] = found->second;
    kept.insert(found->second);
  }
  out << Printable(before.view) << ":\n";
  long lines = 0;
  const auto print = [&](const std::string& path, const std::vector<std::string>& changes) {
    // Counts lines beyond the limit without printing them: with a limit of 20 and 23 changes, the
    // closing line says 3 more.
    if (lines++ < maxLines)
      out << "  " << Printable(path) << ": " << Printable(Join(changes)) << "\n";
  };
  // Removed nodes come first and so use up the limit before any others.
  for (const NodeSnapshot& node : before.nodes)
    if (!kept.count(&node))
      print(node.path,
            {node.hasFeature ? "node removed, with its sticker feature" : "node removed"});
  for (size_t i = 0; i < after.nodes.size(); ++i) {
    // Reports at positions 0, 4096, 8192 and so on; the fraction stays below 1.
    if (progress && i % kProgressStep == 0)
      progress(static_cast<double>(i) / static_cast<double>(after.nodes.size()));
    const std::vector<std::string> changes = NodeChanges(earlier[i], after.nodes[i]);
    if (!changes.empty()) print(after.nodes[i].path, changes);
  }
  if (lines == 0) out << "  nothing\n";
  if (lines > maxLines)
    out << "  ... and " << Counted(lines - maxLines, "more node", "more nodes") << " changed\n";
}
