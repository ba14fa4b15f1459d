#pragma once

#include <string>

// A count with its noun in the right number: "1 mesh", "2 meshes".
inline std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
