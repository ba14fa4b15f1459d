/*
 * Turns the figures of a run into one JSON document, built from the inside out: nodes, stops and
 * edits become records, these go into round records, and the rounds go into the document. Fields
 * keep the order in which they are first written. The shape decides whether node trees and
 * run-dependent timings are included, so output without timings can be compared between runs.
 */
#include "JsonReport.h"

#include <nlohmann/json.hpp>

#include "DemoReport.h"
#include "VisSGOccurrenceNode.h"

namespace {

using json = nlohmann::ordered_json;  // fields in the order written

// Raised when the document's fields change meaning or go away.
constexpr int kSchemaVersion = 1;

json Flags(unsigned int stateFlags) {
  json flags = json::array();
  if (stateFlags & VisSGOccurrenceNode::kDoNotDescend) flags.push_back("do_not_descend");
  if (stateFlags & VisSGOccurrenceNode::kNotifyOnUpdate) flags.push_back("notify_on_update");
  return flags;
}

json List(bool recorded, const std::vector<std::string>& names) {
  // Null means that no list was recorded, while an empty array is a recorded list without entries.
  return recorded ? json(names) : json(nullptr);
}

json NodeRecord(const NodeSnapshot& node) {
  json record = {{"path", node.path},
                 {"rep", node.repClass},
                 {"depth", node.depth},
                 {"flags", Flags(node.stateFlags)},
                 {"notifications", node.notifications},
                 {"feature", node.hasFeature}};
  // Without a feature the list fields are left out altogether, not set to null, so readers should
  // test "feature" first.
  if (!node.hasFeature) return record;
  json faces = json::object();
  // JSON object keys must be strings, so face 3 becomes "3".
  for (const auto& [face, names] : node.faceLists) faces[std::to_string(face)] = names;
  record["objects"] = List(node.objectsRecorded, node.objects);
  record["faces"] = std::move(faces);
  record["face_stickers"] = List(node.facesRecorded, node.faces);
  record["stack"] = node.stack;
  return record;
}

const char* KindName(UpdateStop::Kind kind) {
  switch (kind) {
    case UpdateStop::Kind::Reported:
      return "reported";
    case UpdateStop::Kind::Stopped:
      return "stopped";
    case UpdateStop::Kind::NotReached:
      return "not_reached";
  }
  return "";
}

json StopRecord(const UpdateStop& stop) {
  // An empty rep name, as in a stop of kind Reported, becomes null under "update_of".
  return {{"view", stop.view},
          {"path", stop.path},
          {"flags", Flags(stop.flags)},
          {"kind", KindName(stop.kind)},
          {"update_of", stop.update.empty() ? json(nullptr) : json(stop.update)}};
}

json EditRecord(const EditFigures& edits) {
  json views = json::array();
  // Pairs the views by index, which relies on both lists having been taken in the same view order.
  // Going from 5 features to 3 gives 2 erased.
  for (size_t v = 0; v < edits.after.size(); ++v)
    views.push_back({{"view", edits.after[v].view},
                     {"features_erased", edits.before[v].features - edits.after[v].features},
                     {"nodes_before", edits.before[v].nodes},
                     {"nodes_after", edits.after[v].nodes}});
  return {{"occurrences_added", edits.occurrences.added},
          {"occurrences_removed", edits.occurrences.removed},
          {"views", std::move(views)}};
}

json RoundRecord(const RoundFigures& round, size_t index, const JsonShape& shape) {
  json record = {{"round", index + 1}};
  if (shape.timings) {
    record["walk_seconds"] = round.walkSeconds;
    record["walk_ns_per_occurrence"] = NsPerOccurrence(round);
  }
  json views = json::array();
  for (size_t v = 0; v < round.views.size(); ++v) {
    const ViewCounts& view = round.views[v];
    // The rep figures belong to the whole scene, so they repeat in each view's record; the last
    // three are the view's own.
    json counts = {{"view", view.view},
                   {"reps", round.scene.reps},
                   {"shared_reps", round.scene.sharedReps},
                   {"occurrences", round.scene.occurrences},
                   {"nodes", view.nodes},
                   {"features", view.features},
                   {"notifications", view.notifications}};
    // Trees exist only if the run kept its snapshots; the bounds check leaves the field out when
    // it did not.
    if (shape.trees && v < round.trees.size()) {
      json tree = json::array();
      for (const NodeSnapshot& node : round.trees[v].nodes) tree.push_back(NodeRecord(node));
      counts["tree"] = std::move(tree);
    }
    views.push_back(std::move(counts));
  }
  record["views"] = std::move(views);
  if (round.edits.made) record["edits"] = EditRecord(round.edits);
  json stops = json::array();
  for (const UpdateStop& stop : round.stops) stops.push_back(StopRecord(stop));
  record["stops"] = std::move(stops);
  return record;
}

}  // namespace

std::string JsonReport(const std::string& scene, const std::string& sceneFile,
                       const RunFigures& figures, const JsonShape& shape) {
  json document = {{"schema_version", kSchemaVersion},
                   {"scene", scene},
                   {"scene_file_bytes", nullptr},
                   {"reps", figures.initial.reps},
                   {"shared_reps", figures.initial.sharedReps},
                   {"occurrences", figures.initial.occurrences},
                   {"importer_warnings",
                    figures.importerWarnings ? json(*figures.importerWarnings) : json(nullptr)}};
  // Overwrites the null set above, so the field keeps its place in the document. The bytes become
  // numbers: "a.b" gives [97,46,98], which preserves a name that is not valid UTF-8.
  if (!sceneFile.empty())
    document["scene_file_bytes"] = std::vector<unsigned char>(sceneFile.begin(), sceneFile.end());
  json rounds = json::array();
  for (size_t r = 0; r < figures.rounds.size(); ++r)
    rounds.push_back(RoundRecord(figures.rounds[r], r, shape));
  document["rounds"] = std::move(rounds);
  if (shape.timings) document["peak_resident_kib"] = PeakResidentKiB();
  // An indent of -1 puts the document on a single line. With the default error handler, dump would
  // throw on a name with invalid UTF-8.
  return document.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}
