/*
 * Builds the demo's scene from an asset file and, where given, a sticker file. BuildAssetScene
 * reads the stickers, imports the asset and resolves the stickers against the imported parts. Only
 * when all of that has succeeded does it fill the scene, make the view's nodes and turn each round
 * of the schedule into a DemoRound. The rounds' callbacks share the schedule through a shared_ptr,
 * so they can run after BuildAssetScene has returned. Each failure returns false with its reason
 * in `error`, before any rep or round is added.
 */
#include "AssetScene.h"

#include <cctype>
#include <memory>
#include <unordered_set>

#include "AssetImport.h"
#include "Counted.h"
#include "DefaultStickers.h"
#include "ProgressLine.h"
#include "RepEditing.h"
#include "StickerResolution.h"
#include "VisSGOccurrenceNode.h"

namespace {

// How many of the importer's messages are told one by one at normal verbosity.
constexpr size_t kShownMessages = 5;

// Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is kept;
// "a/b.glb" gives "b.glb".
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A negative face marks a change of the rep's object stickers; from 0 on it is the index of the
// face that gets them.
void Apply(DemoScene& scene, const StickerSchedule& schedule, const StickerRound& round) {
  for (const StickerChange& change : round.changes)
    if (change.face < 0)
      scene.SetObjectStickers(*change.rep, schedule.Stickers(change));
    else
      scene.SetFaceStickers(*change.rep, change.face, schedule.Stickers(change));
}

// The first round's walk starts at the root and reaches everything; in a
// later round the reps whose stickers changed and the reps added under bags
// notify, each once, in the order of their first change.
DemoRound RoundOf(const std::shared_ptr<const StickerSchedule>& schedule, size_t index,
                  KELRep& root, std::string title) {
  const StickerRound& round = schedule->rounds[index];
  std::vector<KELRep*> notify;
  if (index == 0) {
    notify.push_back(&root);
  } else {
    // One set serves both loops, so a rep that is changed and also added is listed once: changes
    // on A, B, A and an added B give A, B.
    std::unordered_set<const KELRep*> listed;
    for (const StickerChange& change : round.changes)
      if (listed.insert(change.rep).second) notify.push_back(change.rep);
    for (const RepEdit& edit : round.edits)
      if (edit.kind == RepEdit::Kind::Add && listed.insert(edit.child).second)
        notify.push_back(edit.child);
  }
  const std::string count =
      Counted(static_cast<long>(round.changes.size()), "sticker change", "sticker changes");
  std::string text = index == 0
                         ? "stickers given (" + count + "), then the root notifies its observers"
                         : "changes (" + count + " on " +
                               Counted(static_cast<long>(notify.size()), "rep", "reps") +
                               "); each changed rep notifies its observers";
  if (!round.edits.empty())
    text = Counted(static_cast<long>(round.edits.size()), "edit", "edits") + " of the tree, then " +
           text;
  // The text is never empty here, so text[0] exists; the cut-off rest follows the capital.
  if (title.empty()) title = static_cast<char>(std::toupper(text[0])) + text.substr(1);
  DemoRound made{
      title,
      [schedule, index](DemoScene& scene) { Apply(scene, *schedule, schedule->rounds[index]); },
      notify, nullptr};
  // The callback keeps the schedule alive but holds the root as a plain pointer, so the tree must
  // outlive the round.
  if (!round.edits.empty())
    made.edit = [schedule, index, root = &root](OccurrenceChange& change, std::string& error) {
      return ApplyRepEdits(*root, schedule->rounds[index].edits, change, error);
    };
  return made;
}

// The view shows the asset's structure as a viewer does: a node for every
// asset node, made before any sticker. Each occurrence of a shared mesh then
// lies under a node of its own and gets a node of its own.
void MaterialiseNodes(VisSGObserver& observer, const ImportedAssembly& assembly) {
  std::unordered_set<const KELRep*> nodeReps;
  for (const ImportedAssembly::Part& part : assembly.Parts())
    if (part.kind == ImportedAssembly::PartKind::Node) nodeReps.insert(part.rep);
  // Pairs a bag with the node that shows this occurrence of it, so a bag reached by two paths is
  // walked once under each node.
  std::vector<std::pair<KELRep*, VisSGOccurrenceNode*>> pending = {
      {&assembly.Root(), observer.GetRootNode()}};
  while (!pending.empty()) {
    // A copy, not a reference: pop_back destroys the element.
    const auto [bag, node] = pending.back();
    pending.pop_back();
    const KELRepChildren* children = bag->GetChildren();
    for (int i = 0; children && i < children->_Count; ++i) {
      KELRep* child = children->_Reps[i];
      // Meshes are passed over here; only reps of asset nodes get a node at this stage.
      if (!nodeReps.count(child)) continue;
      // Without a new node there is nothing to hang the children on, so that branch ends.
      if (VisSGOccurrenceNode* childNode = observer.CreateNewNodeForRep(*node, *child, nullptr))
        pending.push_back({child, childNode});
    }
  }
}

void ReportMessages(const std::string& file, const std::vector<std::string>& messages,
                    Verbosity verbosity) {
  if (verbosity == Verbosity::Quiet) return;
  // May exceed the number of messages, hence the loop's two bounds. With 8 messages at normal
  // verbosity, 5 are printed and the last line counts 3 more.
  const size_t shown = verbosity == Verbosity::Verbose ? messages.size() : kShownMessages;
  for (size_t i = 0; i < messages.size() && i < shown; ++i)
    Diagnose(file + ": the importer reports: " + messages[i]);
  if (messages.size() > shown)
    Diagnose(file + ": ... and " +
             Counted(static_cast<long>(messages.size() - shown), "more remark", "more remarks") +
             " of the importer (-v shows them all)");
}

// A sticker file that cannot be read at all, or is no text, says so in a
// message about the whole file, which comes first.
bool Unreadable(const MessageList& errors) {
  // The Empty test comes first because front() needs an element.
  return !errors.Empty() && errors.Shown().front().line == 0;
}

}  // namespace

bool BuildAssetScene(const AssetRequest& request, DemoScene& scene, std::vector<DemoRound>& rounds,
                     AssetFacts& facts, std::string& error) {
  const std::string& assetFile = request.assetFile;
  const std::string& stickerFile = request.stickerFile;
  // A sticker file that is no sticker file fails before a long import; its
  // bad lines are told with those that name nothing, in the order of lines.
  StickerPlan plan;
  MessageList errors, warnings;
  // Other bad lines do not stop the run here: they stay in `errors` and fail it after the names
  // are resolved.
  if (!stickerFile.empty() && !ReadStickerFile(stickerFile, plan, errors) && Unreadable(errors)) {
    error = errors.Text();
    return false;
  }
  ImportedAssembly assembly;
  std::vector<std::string> messages;
  bool imported;
  {
    // The block ends the progress line's life before the importer's messages are written.
    ProgressLine progress("kel_rba_demo: importing " + assetFile);
    imported = ImportAsset(
        assetFile, assembly, error, messages, [&progress](double done) { progress.Set(done); },
        request.geometry);
  }
  ReportMessages(assetFile, messages, request.verbosity);
  // Counted before the result is tested and whatever the verbosity, so quiet runs have the figure
  // too.
  facts.importerWarnings = static_cast<long>(messages.size());
  if (!imported) {
    error = assetFile + ": cannot import: " + error;
    return false;
  }
  if (assembly.Empty()) {
    error = assetFile + ": the asset has no node";
    return false;
  }

  auto schedule = std::make_shared<StickerSchedule>();
  std::string secondTitle;
  if (stickerFile.empty()) {
    *schedule = DefaultStickerRounds(assembly, BaseName(assetFile), secondTitle);
    secondTitle = "Changes: " + secondTitle + "; it notifies its observers";
  } else {
    const bool resolved =
        ResolveStickerPlan(std::move(plan), assembly, *schedule, errors, warnings);
    // `errors` may still hold bad lines from reading the file, so a plan that resolves can fail
    // here.
    if (!resolved || !errors.Empty()) {
      errors.Take(warnings, "warning: ");
      error = errors.Text();
      return false;
    }
    if (request.verbosity != Verbosity::Quiet && !warnings.Empty()) {
      MessageList shown;
      shown.Take(warnings, "warning: ");
      Diagnose(shown.Text());
    }
  }

  for (const ImportedAssembly::Part& part : assembly.Parts()) {
    // The assembly is local to this function, so each rep gets a further reference before it goes
    // to the scene.
    part.rep->AddRef();
    scene.Add(part.rep, part.name);
  }
  MaterialiseNodes(*scene.AddView("main view", assembly.Root()).observer, assembly);
  // Only the second round can have a title of its own, and only with default stickers; an empty
  // title makes RoundOf write one.
  for (size_t r = 0; r < schedule->rounds.size(); ++r)
    rounds.push_back(RoundOf(schedule, r, assembly.Root(), r == 1 ? secondTitle : ""));

  long nodes = 0;
  for (const ImportedAssembly::Part& part : assembly.Parts())
    nodes += part.kind == ImportedAssembly::PartKind::Node;
  const long meshes = static_cast<long>(assembly.Parts().size()) - nodes;
  facts.description =
      BaseName(assetFile) + ", imported: " + Counted(nodes, "node", "nodes") +
      " (KEL3DBagRep) and " + Counted(meshes, "mesh", "meshes") +
      " (KELSurfacicRep, one per mesh, shared where\nseveral nodes use it), " +
      Counted(static_cast<long>(assembly.MaterialNames().size()), "material", "materials") +
      ". One view, with a node for every asset node. " +
      (stickerFile.empty()
           ? "Default stickers: one per material, on its meshes."
           : "Stickers from " + (stickerFile == "-" ? "standard input" : stickerFile) + ".");
  return true;
}
