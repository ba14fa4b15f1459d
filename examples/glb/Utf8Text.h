#pragma once

#include <string>
#include <string_view>

// `text` as valid UTF-8: its valid sequences as they are, every other byte
// read as Latin-1, as older files that know no encoding write names.
std::string ValidUtf8(std::string_view text);
