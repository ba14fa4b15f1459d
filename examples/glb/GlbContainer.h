#pragma once

#include <string>
#include <string_view>

// The two chunks of a binary glTF file: the JSON document and the buffer.
struct GlbChunks {
  std::string json;
  std::string binary;  // empty: the file has no buffer chunk
};

// False, with the reason, when `glb` is no binary glTF 2 file.
bool SplitGlb(std::string_view glb, GlbChunks& chunks, std::string& error);
// The file of the chunks; the JSON padded with spaces, the buffer with zeros.
std::string JoinGlb(const GlbChunks& chunks);
