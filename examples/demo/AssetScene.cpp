#include "AssetScene.h"

#include <algorithm>
#include <unordered_set>

#include "AssetImport.h"
#include "DefaultStickers.h"
#include "ProgressLine.h"
#include "StickerFile.h"
#include "VisSGOccurrenceNode.h"

namespace {

constexpr size_t kShownMessages = 5;

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void Apply(DemoScene& scene, const StickerRound& round) {
  for (const StickerChange& change : round)
    if (change.face < 0)
      scene.SetObjectStickers(*change.rep, change.stickers);
    else
      scene.SetFaceStickers(*change.rep, change.face, change.stickers);
}

// The first round's walk starts at the root and reaches everything; a later
// round's changed reps notify, each once, in the order of their first change.
DemoRound RoundOf(const StickerRound& changes, size_t index, KELRep& root, std::string title) {
  std::vector<KELRep*> notify;
  if (index == 0) {
    notify.push_back(&root);
  } else {
    for (const StickerChange& change : changes)
      if (std::find(notify.begin(), notify.end(), change.rep) == notify.end())
        notify.push_back(change.rep);
  }
  const std::string count = std::to_string(changes.size()) + " sticker changes";
  if (title.empty())
    title = index == 0 ? "Stickers given (" + count + "), then the root notifies its observers"
                       : "Changes (" + count + " on " + std::to_string(notify.size()) +
                             " reps); each changed rep notifies its observers";
  return {title, [changes](DemoScene& scene) { Apply(scene, changes); }, notify};
}

// The view shows the asset's structure as a viewer does: a node for every
// asset node, made before any sticker. Each occurrence of a shared mesh then
// lies under a node of its own and gets a node of its own.
void MaterialiseNodes(VisSGObserver& observer, const ImportedAssembly& assembly) {
  std::unordered_set<const KELRep*> nodeReps;
  for (const ImportedAssembly::Part& part : assembly.Parts())
    if (part.kind == ImportedAssembly::PartKind::Node) nodeReps.insert(part.rep);
  std::vector<std::pair<KELRep*, VisSGOccurrenceNode*>> pending = {
      {&assembly.Root(), observer.GetRootNode()}};
  while (!pending.empty()) {
    const auto [bag, node] = pending.back();
    pending.pop_back();
    const KELRepChildren* children = bag->GetChildren();
    for (int i = 0; children && i < children->_Count; ++i) {
      KELRep* child = children->_Reps[i];
      if (!nodeReps.count(child)) continue;
      if (VisSGOccurrenceNode* childNode = observer.CreateNewNodeForRep(*node, *child, nullptr))
        pending.push_back({child, childNode});
    }
  }
}

void ReportMessages(const std::string& file, const std::vector<std::string>& messages,
                    std::ostream& report) {
  for (size_t i = 0; i < messages.size() && i < kShownMessages; ++i)
    report << "kel_rba_demo: " << file << ": the importer reports: " << messages[i] << "\n";
  if (messages.size() > kShownMessages)
    report << "kel_rba_demo: " << file << ": ... and " << messages.size() - kShownMessages
           << " more remarks of the importer\n";
}

}  // namespace

bool BuildAssetScene(const std::string& assetFile, const std::string& stickerFile, DemoScene& scene,
                     std::vector<DemoRound>& rounds, std::string& description, std::ostream& report,
                     std::string& error) {
  ImportedAssembly assembly;
  std::vector<std::string> messages;
  bool imported;
  {
    const ProgressLine progress("kel_rba_demo: importing " + assetFile);
    imported = ImportAsset(assetFile, assembly, error, messages);
  }
  ReportMessages(assetFile, messages, report);
  if (!imported) {
    error = assetFile + ": cannot import: " + error;
    return false;
  }
  if (assembly.Empty()) {
    error = assetFile + ": the asset has no node";
    return false;
  }

  std::vector<StickerRound> stickerRounds;
  std::string secondTitle;
  if (stickerFile.empty()) {
    stickerRounds = DefaultStickerRounds(assembly, BaseName(assetFile), secondTitle);
    secondTitle = "Changes: " + secondTitle + "; it notifies its observers";
  } else {
    StickerPlan plan;
    std::vector<std::string> errors;
    if (!ReadStickerFile(stickerFile, plan, errors) ||
        !ResolveStickerPlan(plan, assembly, stickerRounds, errors)) {
      error = Joined(errors);
      return false;
    }
  }

  for (const ImportedAssembly::Part& part : assembly.Parts()) {
    part.rep->AddRef();
    scene.Add(part.rep, part.name);
  }
  MaterialiseNodes(*scene.AddView("main view", assembly.Root()).observer, assembly);
  for (size_t r = 0; r < stickerRounds.size(); ++r)
    rounds.push_back(RoundOf(stickerRounds[r], r, assembly.Root(), r == 1 ? secondTitle : ""));

  int nodes = 0;
  for (const ImportedAssembly::Part& part : assembly.Parts())
    nodes += part.kind == ImportedAssembly::PartKind::Node;
  description = BaseName(assetFile) + ", imported: " + std::to_string(nodes) +
                " nodes (KEL3DBagRep) and " + std::to_string(assembly.Parts().size() - nodes) +
                " meshes (KELSurfacicRep, one per mesh, shared where\nseveral nodes use it), " +
                std::to_string(assembly.MaterialNames().size()) +
                " materials. One view, with a node for every asset node. " +
                (stickerFile.empty() ? "Default stickers: one per material, on its meshes."
                                     : "Stickers from " + stickerFile + ".");
  return true;
}
