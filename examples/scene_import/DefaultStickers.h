#pragma once

#include <string>

#include "ImportedAssembly.h"
#include "StickerSchedule.h"

// The stickers an imported scene gets without a sticker file, in two rounds:
// first the root a sticker named after the scene and every mesh one object
// sticker per material, "material:NAME"; then the most used mesh (the
// first of them on a tie) gains the sticker "changed" and, if it has
// faces, the face sticker "marked" on face 0. `secondRound` says so in a line.
StickerSchedule DefaultStickerRounds(const ImportedAssembly& assembly, const std::string& sceneName,
                                     std::string& secondRound);
