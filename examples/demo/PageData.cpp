#include "PageData.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "StickerPath.h"

namespace {

using json = nlohmann::ordered_json;

json NodeRecords(const ViewSnapshot& view) {
  std::unordered_map<const VisSGOccurrenceNode*, size_t> index;
  std::vector<std::string> paths;
  json nodes = json::array();
  for (const NodeSnapshot& node : view.nodes) {
    const auto parent = index.find(node.parent);
    const bool hasParent = parent != index.end();
    paths.push_back(AppendStickerPathStep(hasParent ? paths[parent->second] : "", node.rep));
    index[node.node] = paths.size() - 1;
    json faces = json::object();
    for (const auto& [face, names] : node.faceLists) faces[std::to_string(face)] = names;
    nodes.push_back({{"path", paths.back()},
                     {"name", node.rep},
                     {"parent", hasParent ? static_cast<long>(parent->second) : -1L},
                     {"depth", node.depth},
                     {"feature", node.hasFeature},
                     {"stack", node.stack},
                     {"objects", node.objectsRecorded ? json(node.objects) : json(nullptr)},
                     {"faces", std::move(faces)}});
  }
  return nodes;
}

}  // namespace

std::string PageDataJson(const PageSource& source, const std::vector<DemoRound>& rounds,
                         const RunFigures& figures) {
  json document = {{"scene", source.scene},
                   {"stickers", source.stickerFile},
                   {"view", nullptr},
                   {"rounds", json::array()}};
  for (size_t r = 0; r < figures.rounds.size(); ++r) {
    const std::vector<ViewSnapshot>& trees = figures.rounds[r].trees;
    if (!trees.empty()) document["view"] = trees.front().view;
    document["rounds"].push_back(
        {{"title", r < rounds.size() ? rounds[r].title : ""},
         {"nodes", trees.empty() ? json::array() : NodeRecords(trees.front())}});
  }
  const std::string text = document.dump(-1, ' ', false, json::error_handler_t::replace);
  // '<' stands only inside strings, where its escape reads the same.
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) c == '<' ? safe += "\\u003c" : safe += c;
  return safe;
}
