#include "TreePrinter.h"

#include <algorithm>
#include <map>
#include <string>

#include "VisSGOccurrenceNode.h"

namespace {

std::string Join(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined.empty() ? "(empty)" : joined;
}

std::string ListText(bool recorded, const std::vector<std::string>& names) {
  return recorded ? Join(names) : "-";
}

std::string FlagsText(const NodeSnapshot& node) {
  std::string text;
  if (node.stateFlags & VisSGOccurrenceNode::kDoNotDescend) text += "  [updates stop here";
  if ((node.stateFlags & VisSGOccurrenceNode::kDoNotDescend) &&
      (node.stateFlags & VisSGOccurrenceNode::kNotifyOnUpdate))
    text += ", reported";
  return text.empty() ? text : text + "]";
}

std::string NotificationsText(const NodeSnapshot& node) {
  std::string text;
  for (unsigned int flag : node.notifications)
    text += "  <- update notification (flag " + std::to_string(flag) + ")";
  return text;
}

std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Tree drawing: the line prefix of each node, from its place among its
// siblings and those of its ancestors.
std::vector<std::string> TreePrefixes(const ViewSnapshot& view) {
  std::map<const VisSGOccurrenceNode*, const VisSGOccurrenceNode*> lastChild;
  std::map<const VisSGOccurrenceNode*, std::string> childIndent;
  for (const NodeSnapshot& node : view.nodes) lastChild[node.parent] = node.node;
  std::vector<std::string> prefixes;
  for (const NodeSnapshot& node : view.nodes) {
    if (!node.parent) {
      prefixes.push_back("");
      childIndent[node.node] = "";
      continue;
    }
    const bool last = lastChild[node.parent] == node.node;
    const std::string& indent = childIndent[node.parent];
    prefixes.push_back(indent + (last ? "`-- " : "|-- "));
    childIndent[node.node] = indent + (last ? "    " : "|   ");
  }
  return prefixes;
}

const NodeSnapshot* Find(const ViewSnapshot& view, const VisSGOccurrenceNode* node) {
  for (const NodeSnapshot& state : view.nodes)
    if (state.node == node) return &state;
  return nullptr;
}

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
  std::string label = DotText(node.rep) + "\\n" + node.repClass + FlagsText(node);
  if (node.hasFeature)
    label += "\\nobjects: " + DotText(ListText(node.objectsRecorded, node.objects)) +
             "\\nfaces: " + DotText(ListText(node.facesRecorded, node.faces)) +
             "\\nstack: " + DotText(Join(node.stack));
  return label;
}

}  // namespace

void PrintTree(std::ostream& out, const ViewSnapshot& view, int maxDepth) {
  const std::vector<std::string> prefixes = TreePrefixes(view);
  // Columns: node, class, then the feature's objects, faces and stack.
  std::vector<std::vector<std::string>> rows = {{"node", "class", "objects", "faces", "stack"}};
  std::vector<const NodeSnapshot*> shown = {nullptr};  // by row; the heading shows none
  for (size_t i = 0; i < view.nodes.size(); ++i) {
    const NodeSnapshot& node = view.nodes[i];
    if (node.depth > maxDepth) continue;
    shown.push_back(&node);
    std::vector<std::string> row = {prefixes[i] + node.rep, node.repClass};
    if (node.hasFeature) {
      row.push_back(ListText(node.objectsRecorded, node.objects));
      row.push_back(ListText(node.facesRecorded, node.faces));
      row.push_back(Join(node.stack));
    } else {
      row.push_back("(no sticker feature)");
    }
    rows.push_back(std::move(row));
  }
  std::vector<size_t> widths(5, 0);
  for (const auto& row : rows)
    for (size_t c = 0; c + 1 < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());

  out << view.view << ":\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line = "  ";
    for (size_t c = 0; c < rows[r].size(); ++c)
      line += c + 1 < rows[r].size() ? Pad(rows[r][c], widths[c] + 2) : rows[r][c];
    if (shown[r]) line += FlagsText(*shown[r]) + NotificationsText(*shown[r]);
    out << line << "\n";
  }
  if (shown.size() - 1 < view.nodes.size())
    out << "  (" << view.nodes.size() - (shown.size() - 1) << " nodes below level " << maxDepth
        << " not shown)\n";
}

void PrintChanges(std::ostream& out, const ViewSnapshot& before, const ViewSnapshot& after,
                  int maxLines) {
  out << before.view << ":\n";
  int lines = 0;
  for (const NodeSnapshot& now : after.nodes) {
    const NodeSnapshot* was = Find(before, now.node);
    std::vector<std::string> changes;
    if (!was) changes.push_back("new node");
    if (!was || was->hasFeature != now.hasFeature) {
      if (now.hasFeature) changes.push_back("sticker feature created");
      if (was && !now.hasFeature) changes.push_back("sticker feature erased");
    }
    if (now.hasFeature && was && was->hasFeature) {
      const std::string objectsWere = ListText(was->objectsRecorded, was->objects);
      const std::string objectsAre = ListText(now.objectsRecorded, now.objects);
      if (objectsWere != objectsAre)
        changes.push_back("objects " + objectsWere + " -> " + objectsAre);
      const std::string facesWere = ListText(was->facesRecorded, was->faces);
      const std::string facesAre = ListText(now.facesRecorded, now.faces);
      if (facesWere != facesAre) changes.push_back("faces " + facesWere + " -> " + facesAre);
    }
    if (was && was->stack != now.stack)
      changes.push_back("stack " + (was->hasFeature ? Join(was->stack) : "-") + " -> " +
                        (now.hasFeature ? Join(now.stack) : "-"));
    if (!now.notifications.empty()) changes.push_back("update notification sent");
    if (changes.empty()) continue;
    if (lines++ < maxLines) out << "  " << now.path << ": " << Join(changes) << "\n";
  }
  if (lines == 0) out << "  nothing\n";
  if (lines > maxLines) out << "  ... and " << lines - maxLines << " more nodes changed\n";
}

void WriteDot(std::ostream& out, const std::vector<ViewSnapshot>& views) {
  out << "digraph occurrences {\n  node [shape=box, fontname=\"monospace\"];\n";
  for (size_t v = 0; v < views.size(); ++v) {
    out << "  subgraph cluster_" << v << " {\n    label=\"" << views[v].view << "\";\n";
    std::map<const VisSGOccurrenceNode*, size_t> ids;
    for (const NodeSnapshot& node : views[v].nodes) {
      const size_t id = ids.size();
      ids[node.node] = id;
      out << "    v" << v << "n" << id << " [label=\"" << DotLabel(node) << "\""
          << (node.hasFeature ? "" : ", style=dashed")
          << (node.notifications.empty() ? "" : ", color=red") << "];\n";
      if (node.parent)
        out << "    v" << v << "n" << ids[node.parent] << " -> v" << v << "n" << id << ";\n";
    }
    out << "  }\n";
  }
  out << "  subgraph cluster_legend {\n    label=\"legend\";\n"
         "    legend_feature [label=\"rep\\nclass\\nobjects / faces: the sticker "
         "feature's lists\\nstack: GetStack, nearest first\"];\n"
         "    legend_plain [label=\"node without sticker feature\", style=dashed];\n"
         "    legend_notified [label=\"node sent an update notification\", color=red];\n"
         "    legend_stop [label=\"[updates stop here]: flagged not to descend\\n"
         "(, reported: and to report updates)\"];\n"
         "    legend_feature -> legend_plain [label=\"father node to node\"];\n"
         "    legend_notified -> legend_stop [style=invis];\n"
         "  }\n}\n";
}
