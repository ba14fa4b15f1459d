#include "StickerFile.h"

#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A face index: digits only, within int.
bool ParseFace(const std::string& text, int& face) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  face = std::stoi(text);
  return true;
}

// One "KEYWORD NAME [INDEX] = STICKERS" line; an empty result on success.
std::string ParseChange(const std::string& keyword, const std::string& rest, StickerLine& line) {
  if (keyword == "node")
    line.target = StickerLine::Target::Node;
  else if (keyword == "mesh")
    line.target = StickerLine::Target::Mesh;
  else if (keyword == "face")
    line.target = StickerLine::Target::Face;
  else
    return "unknown keyword '" + keyword + "' (node, mesh, face or round)";
  const size_t equals = rest.find('=');
  if (equals == std::string::npos) return "no '=' before the stickers";
  std::string name = Trim(rest.substr(0, equals));
  line.face = -1;
  if (line.target == StickerLine::Target::Face) {
    const size_t space = name.find_last_of(" \t");
    if (space == std::string::npos) return "a face line needs a mesh name and a face index";
    if (!ParseFace(name.substr(space + 1), line.face))
      return "face index '" + name.substr(space + 1) + "' is not a number from 0";
    name = Trim(name.substr(0, space));
  }
  if (name.empty()) return "no name before '='";
  line.name = name;
  line.stickers = Words(rest.substr(equals + 1));
  return "";
}

const char* KindName(StickerLine::Target target) {
  return target == StickerLine::Target::Node ? "node" : "mesh";
}

}  // namespace

bool ParseStickerPlan(std::istream& in, const std::string& file, StickerPlan& plan,
                      std::vector<std::string>& errors) {
  const size_t errorsBefore = errors.size();
  plan.rounds.assign(1, {});
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    const std::string where = file + ":" + std::to_string(number);
    const std::string line = Trim(text);
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find_first_of(" \t");
    const std::string keyword = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (keyword == "round") {
      if (!Trim(rest).empty()) errors.push_back(where + ": 'round' stands alone on its line");
      plan.rounds.emplace_back();
      continue;
    }
    StickerLine change;
    const std::string problem = ParseChange(keyword, rest, change);
    if (!problem.empty()) {
      errors.push_back(where + ": " + problem);
      continue;
    }
    change.where = where;
    plan.rounds.back().push_back(std::move(change));
  }
  return errors.size() == errorsBefore;
}

bool ReadStickerFile(const std::string& path, StickerPlan& plan, std::vector<std::string>& errors) {
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path + ": cannot be read");
    return false;
  }
  return ParseStickerPlan(in, path, plan, errors);
}

bool ResolveStickerPlan(const StickerPlan& plan, const ImportedAssembly& assembly,
                        std::vector<StickerRound>& rounds, std::vector<std::string>& errors) {
  const size_t errorsBefore = errors.size();
  rounds.clear();
  for (const std::vector<StickerLine>& lines : plan.rounds) {
    StickerRound& round = rounds.emplace_back();
    for (const StickerLine& line : lines) {
      const auto kind = line.target == StickerLine::Target::Node ? ImportedAssembly::PartKind::Node
                                                                 : ImportedAssembly::PartKind::Mesh;
      bool named = false;
      for (const ImportedAssembly::Part& part : assembly.Parts()) {
        if (part.kind != kind || part.name != line.name) continue;
        named = true;
        if (line.face >= part.faces) {
          errors.push_back(line.where + ": mesh '" + line.name + "' has " +
                           std::to_string(part.faces) + " faces, no face " +
                           std::to_string(line.face));
          continue;
        }
        round.push_back({part.rep, line.face, line.stickers});
      }
      if (!named)
        errors.push_back(line.where + ": the scene has no " + KindName(line.target) + " named '" +
                         line.name + "'");
    }
  }
  return errors.size() == errorsBefore;
}
