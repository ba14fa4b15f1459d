#pragma once

#include <string>
#include <vector>

#include "DemoRound.h"
#include "DemoScene.h"
#include "Diagnostics.h"

class AssetGeometry;

// What the demo asks of an asset file.
struct AssetRequest {
  std::string assetFile;
  std::string stickerFile;  // "-": standard input; empty: the default stickers
  Verbosity verbosity = Verbosity::Normal;
  AssetGeometry* geometry = nullptr;  // where given, keeps what an export needs
};

// What the import says beside the scene.
struct AssetFacts {
  std::string description;
  long importerWarnings = 0;  // the library's remarks on parts it repaired or left out
};

// The demo scene of an asset file: every part of the imported rep tree a
// named rep, one view of it, and the rounds of its stickers, from a sticker
// file or, without one, the default stickers. The library's remarks and the
// sticker file's warnings go to standard error, as the verbosity says.
// False, with the reason in `error` (a line per problem), when the file
// cannot be imported or the sticker file has bad lines or names that match
// nothing.
bool BuildAssetScene(const AssetRequest& request, DemoScene& scene, std::vector<DemoRound>& rounds,
                     AssetFacts& facts, std::string& error);
