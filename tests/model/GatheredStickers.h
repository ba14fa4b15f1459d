#pragma once

#include <optional>

#include "RoadPlan.h"

// What gathering a rep's stickers yields, from its plan: the object list as
// the object interface hands it out, and the face lists of the faces asked
// for, in face order, in one list (none when no face hands one out).
std::optional<PlannedList> GatheredObjectStickers(const StickerPlan& stickers);
std::optional<PlannedList> GatheredFaceStickers(const StickerPlan& stickers);
