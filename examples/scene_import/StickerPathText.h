#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A path of rep names from the root, written as a sticker file's NAME reads
// it back: each name bare where the grammar takes it as written, else in
// quotes. A bare path that is also the name of a part would be read as that
// name, so `isName` is asked about it, and such a path gets its first name
// quoted. A name that holds a line break cannot be written at all.
std::string StickerPathText(const std::vector<std::string_view>& names,
                            const std::function<bool(std::string_view)>& isName);
