#pragma once

#include <string>

#include "DemoScene.h"
#include "TreeSnapshot.h"

class AssetGeometry;

// What a glb shows: the first view of a scene as the last round left it.
struct GlbInput {
  DemoScene& scene;
  // TakeSnapshot of the view after the last round (RunFigures::finalViews);
  // its nodes give each occurrence its stickers.
  const ViewSnapshot& view;
  // Meshes, materials, textures and transforms of an imported asset; null
  // for a scene without geometry (the embedded car): nodes only.
  const AssetGeometry* geometry;
  // What the file's own extras say.
  std::string sceneFile;    // as the JSON names it; empty: the embedded car
  std::string stickerFile;  // "-": standard input; empty: the default stickers
  std::string round;        // the title of the last round
  long rounds = 0;          // how many rounds ran
};

struct GlbOptions {
  // Each distinct non-empty stack gets one material of its own (meshes
  // copied where one mesh lies under two stacks), so that any glTF viewer
  // shows the stacks; occurrences without stack keep the asset's material.
  bool colour = false;
};

// Writes the scene as binary glTF 2 into `bytes`: one node per occurrence
// of the view's rep tree, depth first, with the asset's transforms; one mesh
// per surfacic rep, shared where the rep is, with the asset's materials and
// its textures embedded. Each node's `extras.kel` holds the occurrence's
// `path` (as a sticker file names it, see StickerPath.h), the `stack` of the
// feature that answers for it (nearest first; empty where none), `objects`,
// `faces` (face index to list) and `feature`; the file's `extras.kel` holds
// `scene`, `stickers`, `view`, `round` (the last round's number, `rounds`)
// and `round_title` (its title, `round`).
//
// The exporter runs in a child process: false, with the reason in `error`,
// when it fails or crashes, and nothing of the parent is touched then.
bool WriteGlb(const GlbInput& input, const GlbOptions& options, std::string& bytes,
              std::string& error);
