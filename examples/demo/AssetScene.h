#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "DemoRound.h"
#include "DemoScene.h"

// The demo scene of an asset file: every part of the imported rep tree a
// named rep, one view of it, and the rounds of its stickers, from a sticker
// file or, without one (an empty `stickerFile`), the default stickers.
// The library's remarks on the file are written to `report`. False, with the
// reason in `error`, when the file cannot be imported or the sticker file
// has bad lines or names that match nothing.
bool BuildAssetScene(const std::string& assetFile, const std::string& stickerFile, DemoScene& scene,
                     std::vector<DemoRound>& rounds, std::string& description, std::ostream& report,
                     std::string& error);
