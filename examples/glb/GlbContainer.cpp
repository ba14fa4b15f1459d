/*
 * Takes a binary glTF file apart into its JSON and buffer, and puts one together again, so that
 * the JSON can be changed in between. SplitGlb checks the header and each chunk's length before it
 * reads the data; JoinGlb builds the chunks first, as the header states the total size.
 */
#include "GlbContainer.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kMagic = 0x46546c67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4e4f534a, kBinaryChunk = 0x004e4942;
constexpr size_t kHeader = 12, kChunkHeader = 8;

std::uint32_t ReadWord(std::string_view bytes, size_t at) {
  std::uint32_t word = 0;
  // The lowest byte comes first, whatever the machine's own order: 02 00 00 00 reads as 2.
  for (size_t i = 4; i-- > 0;) word = word << 8 | static_cast<unsigned char>(bytes[at + i]);
  return word;
}

void AppendWord(std::string& bytes, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(word >> (8 * i) & 0xff);
}

void AppendChunk(std::string& glb, std::uint32_t type, std::string data, char padding) {
  // Five bytes get three of padding, eight get none; the length written includes the padding.
  data.append((4 - data.size() % 4) % 4, padding);
  AppendWord(glb, static_cast<std::uint32_t>(data.size()));
  AppendWord(glb, type);
  glb += data;
}

}  // namespace

bool SplitGlb(std::string_view glb, GlbChunks& chunks, std::string& error) {
  if (glb.size() < kHeader || ReadWord(glb, 0) != kMagic || ReadWord(glb, 4) != 2 ||
      ReadWord(glb, 8) != glb.size()) {
    error = "the exporter wrote no binary glTF 2 file";
    return false;
  }
  chunks = {};
  for (size_t at = kHeader; at < glb.size();) {
    // Subtracting from what is left, rather than adding to the stated length, keeps a huge length
    // from wrapping round.
    if (glb.size() - at < kChunkHeader || ReadWord(glb, at) > glb.size() - at - kChunkHeader) {
      error = "the exporter wrote a chunk that runs past the end of its file";
      return false;
    }
    const std::uint32_t length = ReadWord(glb, at), type = ReadWord(glb, at + 4);
    const std::string_view data = glb.substr(at + kChunkHeader, length);
    if (type == kJsonChunk && at == kHeader) chunks.json = data;
    if (type == kBinaryChunk) chunks.binary = data;
    at += kChunkHeader + length;
  }
  if (chunks.json.empty()) {
    error = "the exporter wrote a file without a JSON chunk first";
    return false;
  }
  return true;
}

std::string JoinGlb(const GlbChunks& chunks) {
  std::string body;
  AppendChunk(body, kJsonChunk, chunks.json, ' ');
  if (!chunks.binary.empty()) AppendChunk(body, kBinaryChunk, chunks.binary, '\0');
  std::string glb;
  AppendWord(glb, kMagic);
  AppendWord(glb, 2);
  AppendWord(glb, static_cast<std::uint32_t>(kHeader + body.size()));
  return glb + body;
}
