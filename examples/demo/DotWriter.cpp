/*
 * Turns view snapshots into Graphviz text, one cluster per view. Each node is named by its view's
 * index and its own position in the snapshot, such as v0n3, so names stay unique across clusters
 * and edges can refer to them. Folding decides which nodes are written; a folded one stands for
 * its whole subtree.
 */
#include "DotWriter.h"

#include <string>
#include <unordered_map>

#include "Counted.h"
#include "SnapshotText.h"
#include "SubtreeFolding.h"

namespace {

// Names from an asset may hold quotes or backslashes.
std::string DotText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string DotLabel(const NodeSnapshot& node) {
  // The line breaks are added after the names are escaped; escaping the finished label would
  // double their backslashes and print them as text.
  std::string label = DotText(node.rep) + "\\n" + node.repClass + FlagsText(node);
  if (node.hasFeature)
    label += "\\nobjects: " + DotText(ListText(node.objectsRecorded, node.objects)) +
             "\\nfaces: " + DotText(ListText(node.facesRecorded, node.faces)) +
             "\\nstack: " + DotText(Join(node.stack));
  return label;
}

void WriteView(std::ostream& out, const ViewSnapshot& view, size_t v, bool collapse) {
  out << "  subgraph cluster_" << v << " {\n    label=\"" << DotText(view.view) << "\";\n";
  // Snapshots point to a father by address while the output names nodes by position, so this maps
  // one to the other.
  std::unordered_map<const VisSGOccurrenceNode*, size_t> position;
  for (size_t i = 0; i < view.nodes.size(); ++i) position.emplace(view.nodes[i].node, i);
  const SubtreeFolding folding = FoldSubtrees(view, collapse);
  for (size_t i = 0; i < view.nodes.size(); ++i) {
    if (!folding.shown[i]) continue;
    const NodeSnapshot& node = view.nodes[i];
    out << "    v" << v << "n" << i << " [label=\"" << DotLabel(node);
    // Both branches close the label's quote that was opened above; the folded one first appends
    // the count of hidden nodes.
    if (folding.folded[i] > 0)
      out << "\\n+ " << Counted(folding.folded[i], "node", "nodes")
          << " below, none with a sticker feature\", style=\"dashed,filled\", fillcolor=gray90";
    else
      out << "\"" << (node.hasFeature ? "" : ", style=dashed");
    out << (node.notifications.empty() ? "" : ", color=red") << "];\n";
    // A node whose father is not in the snapshot, such as the root, gets no edge.
    const auto father = position.find(node.parent);
    if (father != position.end())
      out << "    v" << v << "n" << father->second << " -> v" << v << "n" << i << ";\n";
  }
  out << "  }\n";
}

}  // namespace

void WriteDot(std::ostream& out, const std::vector<ViewSnapshot>& views, bool collapse) {
  out << "digraph occurrences {\n  rankdir=LR;\n  node [shape=box, fontname=\"monospace\"];\n";
  for (size_t v = 0; v < views.size(); ++v) WriteView(out, views[v], v, collapse);
  out << "  subgraph cluster_legend {\n    label=\"legend\";\n"
         "    legend_feature [label=\"rep\\nclass\\nobjects / faces: the sticker "
         "feature's lists\\nstack: GetStack, nearest first\"];\n"
         "    legend_plain [label=\"node without sticker feature\", style=dashed];\n"
         "    legend_notified [label=\"node sent an update notification\", color=red];\n"
         "    legend_stop [label=\"[updates stop here]: flagged not to descend\\n"
         "(, reported: and to report updates)\"];\n"
         "    legend_feature -> legend_plain [label=\"father node to node\"];\n"
         "    legend_notified -> legend_stop [style=invis];\n";
  // The invisible edges draw nothing but still make the layout place the legend boxes in sequence.
  if (collapse)
    out << "    legend_folded [label=\"rep\\n+ N nodes below, none with a sticker feature\", "
           "style=\"dashed,filled\", fillcolor=gray90];\n"
           "    legend_stop -> legend_folded [style=invis];\n";
  out << "  }\n}\n";
}
