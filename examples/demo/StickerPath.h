#pragma once

#include <string>

// A name as a sticker file writes it in a path: in double quotes, with `"`
// and `\` escaped, where it would otherwise not read back as one name.
std::string StickerPathName(const std::string& name);
