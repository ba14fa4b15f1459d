#pragma once

#include <string>
#include <string_view>

// A name as a step of a path in a sticker file: as it is, or in double
// quotes, with `\"` and `\\` inside, where it holds what the grammar would
// read otherwise (a '/', '=', '#', a quote, a backslash, a space or a tab)
// or is empty.
std::string StickerPathStep(std::string_view name);

// `path` followed by the step of `name`: a path from the root, as a
// sticker file accepts it. An empty `path` starts one.
std::string AppendStickerPathStep(std::string path, std::string_view name);
