/*
 * Writes a view snapshot as a binary glTF file whose nodes carry their sticker state as extras.
 * WriteGlb gathers the occurrences into a Shown, whose nodes, names and extras share one index,
 * has the exporter turn them into a file, then splits that file, edits its JSON and joins it again
 * with the buffer unchanged. Occurrence and file node are matched by position and by the
 * provisional name from ExportNodeName, which AddExtras checks before it puts the real name in its
 * place.
 */
#include "GlbExport.h"

#include <assimp/Exporter.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "ExportScene.h"
#include "GlbContainer.h"
#include "IsolatedRun.h"
#include "OccurrenceWalk.h"
#include "StickerPath.h"
#include "Utf8Text.h"

namespace {

using json = nlohmann::ordered_json;  // fields in the order written

// What each occurrence shows, beside the node the exporter writes for it.
struct Shown {
  std::vector<ExportNode> nodes;
  std::vector<std::string> names;  // of the nodes, as the file gives them
  std::vector<json> extras;
  // ExportNode::stack is an index into this list, so its order is fixed once a node refers to it.
  std::vector<std::string> stacks;  // the distinct non-empty stacks, by first occurrence
};

json Names(const std::vector<std::string>& names) {
  json list = json::array();
  for (const std::string& name : names) list.push_back(ValidUtf8(name));
  return list;
}

json NodeExtras(const std::string& path, const NodeSnapshot* node) {
  const bool feature = node && node->hasFeature;
  json faces = json::object();
  if (feature)
    for (const auto& [face, names] : node->faceLists) faces[std::to_string(face)] = Names(names);
  // "objects" is null where no list is recorded and [] where the recorded list is empty. A node
  // without a feature, or one not in the snapshot, gets an empty stack, null objects and no faces.
  return {{"path", ValidUtf8(path)},
          {"stack", feature ? Names(node->stack) : json::array()},
          {"objects", feature && node->objectsRecorded ? Names(node->objects) : json(nullptr)},
          {"faces", std::move(faces)},
          {"feature", feature}};
}

std::string StackText(const std::vector<std::string>& stack) {
  std::string text;
  for (const std::string& name : stack) text += (text.empty() ? "" : ", ") + name;
  return text;
}

Shown ShowOccurrences(const GlbInput& input) {
  DemoScene::View& view = input.scene.Views().front();
  std::unordered_map<const VisSGOccurrenceNode*, const NodeSnapshot*> byNode;
  // Nodes are matched by address, so the snapshot must be of the scene's first view, with its tree
  // unchanged since.
  for (const NodeSnapshot& node : input.view.nodes) byNode[node.node] = &node;
  const std::vector<Occurrence> occurrences =
      WalkOccurrences(*view.observer, *input.view.nodes.front().repObject);
  Shown shown;
  // Keyed by the list of names and not by its joined text: the stacks {"a, b"} and {"a", "b"} read
  // the same but stay distinct.
  std::map<std::vector<std::string>, int> stackIndex;
  std::vector<std::string> paths;
  paths.reserve(occurrences.size());
  for (const Occurrence& occurrence : occurrences) {
    const std::string& name = input.scene.NameOf(occurrence.rep);
    // The conditional yields a temporary copy, which the reference keeps alive for this pass, so
    // it does not point into `paths` while that grows. The walk must list a father before its
    // children.
    const std::string& father =
        occurrence.father < 0 ? std::string() : paths[static_cast<size_t>(occurrence.father)];
    paths.push_back(AppendStickerPathStep(father, name));
    const auto found = byNode.find(occurrence.node);
    const NodeSnapshot* node = found == byNode.end() ? nullptr : found->second;
    int stack = -1;
    if (node && node->hasFeature && !node->stack.empty()) {
      // The index offered is the next free one and is used only for a new stack: stacks A, B, A
      // get 0, 1, 0.
      const auto [at, fresh] =
          stackIndex.emplace(node->stack, static_cast<int>(shown.stacks.size()));
      if (fresh) shown.stacks.push_back(StackText(node->stack));
      stack = at->second;
    }
    shown.nodes.push_back({occurrence.rep, occurrence.father, stack});
    shown.names.push_back(ValidUtf8(name));
    shown.extras.push_back(NodeExtras(paths.back(), node));
  }
  return shown;
}

bool Export(const Shown& shown, const GlbInput& input, const GlbOptions& options, std::string& glb,
            std::string& error) {
  const std::unique_ptr<aiScene> scene =
      BuildExportScene(shown.nodes, input.geometry, shown.stacks, options.colour);
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), "glb2");
  if (!blob) {
    error = exporter.GetErrorString();
    if (error.empty()) error = "the exporter failed and gave no reason";
    return false;
  }
  // The blob belongs to the exporter and goes with it at the end of this function, so its bytes
  // are copied.
  glb.assign(static_cast<const char*>(blob->data), blob->size);
  return true;
}

json FileExtras(const GlbInput& input) {
  const std::string& stickers = input.stickerFile;
  return {{"scene", input.sceneFile.empty() ? json(nullptr) : json(ValidUtf8(input.sceneFile))},
          {"stickers", stickers.empty()  ? json(nullptr)
                       : stickers == "-" ? json("<stdin>")
                                         : json(ValidUtf8(stickers))},
          {"view", ValidUtf8(input.view.view)},
          {"round", input.rounds},
          {"round_title", ValidUtf8(input.round)}};
}

// Node i of the file is node i of the scene, as the exporter writes them
// depth first; anything else is a file whose nodes cannot be told apart.
bool AddExtras(json& document, const Shown& shown, const GlbInput& input, std::string& error) {
  // In an object without "nodes" this adds a null, which the test below reports as 0 nodes.
  json& nodes = document["nodes"];
  if (!nodes.is_array() || nodes.size() != shown.nodes.size()) {
    error = "the exporter wrote " + std::to_string(nodes.is_array() ? nodes.size() : 0) +
            " nodes for " + std::to_string(shown.nodes.size()) + " occurrences";
    return false;
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    json& node = nodes[i];
    const json* name = node.is_object() && node.contains("name") ? &node["name"] : nullptr;
    if (!name || !name->is_string() || name->get<std::string>() != ExportNodeName(i)) {
      error = "the exporter's node " + std::to_string(i) + " is not occurrence " +
              shown.extras[i]["path"].get<std::string>();
      return false;
    }
    node["name"] = shown.names[i];
    node["extras"]["kel"] = shown.extras[i];
  }
  document["extras"]["kel"] = FileExtras(input);
  return true;
}

}  // namespace

bool WriteGlb(const GlbInput& input, const GlbOptions& options, std::string& bytes,
              std::string& error) {
  // ShowOccurrences takes the front of both lists, so neither may be empty.
  if (input.scene.Views().empty() || input.view.nodes.empty()) {
    error = "the scene has no view to export";
    return false;
  }
  const Shown shown = ShowOccurrences(input);
  std::string exported;
  if (!RunIsolated(
          "the exporter",
          [&](std::string& glb, std::string& reason) {
            return Export(shown, input, options, glb, reason);
          },
          exported, error))
    return false;
  GlbChunks chunks;
  if (!SplitGlb(exported, chunks, error)) return false;
  // With exceptions turned off, a syntax error gives a discarded value, which the next test
  // catches.
  json document = json::parse(chunks.json, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    error = "the exporter wrote a JSON chunk that is no JSON object";
    return false;
  }
  if (!AddExtras(document, shown, input, error)) return false;
  // Written without line breaks or indentation; text that is not valid UTF-8 gets replacement
  // characters, where the default handler would throw.
  chunks.json = document.dump(-1, ' ', false, json::error_handler_t::replace);
  bytes = JoinGlb(chunks);
  return true;
}
