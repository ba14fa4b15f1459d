/*
 * Builds the page's JSON in two stages. The rounds go first, since turning their occurrences into
 * index triples is what fills the shared tables of names, stacks and features. Only then are the
 * tables written out beside the rounds, so an index in a round is a position in the table of that
 * kind.
 */
#include "PageData.h"

#include <map>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// Each distinct value once, in order of first use.
template <typename Value>
class Table {
 public:
  // The index is the count of values before the insertion: "a", "b", "a" give 0, 1, 0. An index
  // stays valid, as values are only appended.
  long IndexOf(const Value& value) {
    const auto [at, fresh] = _Index.emplace(value, static_cast<long>(_Values.size()));
    if (fresh) _Values.push_back(value);
    return at->second;
  }
  const std::vector<Value>& Values() const { return _Values; }

 private:
  std::map<Value, long> _Index;
  std::vector<Value> _Values;
};

struct Tables {
  Table<std::string> names;
  Table<std::vector<std::string>> stacks;
  Table<std::string> features;  // as JSON text, which compares as the record does
};

long FeatureIndex(const NodeSnapshot& node, Tables& tables) {
  // The ordered json type keeps keys as inserted, so features with the same parts in the same
  // order give the same text and share one table entry.
  json faces = json::object();
  for (const auto& [face, names] : node.faceLists) faces[std::to_string(face)] = names;
  // A list that was not recorded becomes null, which keeps it apart from a recorded empty one, [].
  const json feature = {{"stack", tables.stacks.IndexOf(node.stack)},
                        {"objects", node.objectsRecorded ? json(node.objects) : json(nullptr)},
                        {"faces", std::move(faces)}};
  return tables.features.IndexOf(feature.dump(-1, ' ', false, json::error_handler_t::replace));
}

json Occurrences(const RoundFigures& round, Tables& tables) {
  json occurrences = json::array();
  if (round.trees.empty()) return occurrences;
  // The node indices of the occurrences count in the round's first tree, so no other tree may be
  // used here.
  const std::vector<NodeSnapshot>& nodes = round.trees.front().nodes;
  for (const OccurrenceSnapshot& occurrence : round.occurrences) {
    const NodeSnapshot* node =
        occurrence.node < 0 ? nullptr : &nodes[static_cast<size_t>(occurrence.node)];
    occurrences.push_back({tables.names.IndexOf(occurrence.name), occurrence.father,
                           node && node->hasFeature ? FeatureIndex(*node, tables) : -1L});
  }
  return occurrences;
}

}  // namespace

std::string PageDataJson(const PageSource& source, const std::vector<DemoRound>& rounds,
                         const RunFigures& figures) {
  Tables tables;
  json roundRecords = json::array();
  json view = nullptr;
  for (size_t r = 0; r < figures.rounds.size(); ++r) {
    const RoundFigures& round = figures.rounds[r];
    // A later round with trees overwrites the name, so the last such round decides; with none it
    // stays null.
    if (!round.trees.empty()) view = round.trees.front().view;
    roundRecords.push_back({{"title", r < rounds.size() ? rounds[r].title : ""},
                            {"occurrences", Occurrences(round, tables)}});
  }
  json features = json::array();
  // The table holds features as text; parsing them back nests them as objects rather than as
  // quoted strings.
  for (const std::string& feature : tables.features.Values())
    features.push_back(json::parse(feature));
  const json document = {{"scene", source.scene},
                         {"stickers", source.stickerFile},
                         {"view", view},
                         {"names", tables.names.Values()},
                         {"stacks", tables.stacks.Values()},
                         {"features", std::move(features)},
                         {"rounds", std::move(roundRecords)}};
  // With `replace`, a name that is not valid UTF-8 gets replacement characters, where the default
  // handler would throw.
  const std::string text = document.dump(-1, ' ', false, json::error_handler_t::replace);
  // '<' stands only inside strings, where its escape reads the same.
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) c == '<' ? safe += "\\u003c" : safe += c;
  return safe;
}
