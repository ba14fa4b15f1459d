/*
 * Turns sticker files into a plan of numbered lines grouped in rounds. ReadStickerFile loads the
 * bytes and hands them to ParseStickerPlan, which splits them into lines and lets LineParser
 * interpret each one. Names and stickers are not copied: a line holds ranges into the plan's own
 * text, so that text must stay unchanged while the lines are in use. Problems are collected in
 * `errors`, and parsing goes on after a bad line so that one pass reports them all.
 */
#include "StickerFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// The UTF-8 byte order mark, skipped at the start of a text.
constexpr char kByteOrderMark[] = "\xef\xbb\xbf";
constexpr char kSpaces[] = " \t";

// A range of the text without the spaces at its ends.
TextRange Trimmed(std::string_view text, size_t begin, size_t end) {
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  // Offsets have 32 bits, which is why ReadStickerFile refuses larger files. A range of nothing
  // but spaces comes out with length 0.
  return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)};
}

// A face index: digits only, within int.
bool ParseFace(std::string_view text, std::int32_t& face) {
  // Nine digits reach at most 999999999, which fits 32 bits, so the sum below cannot overflow.
  // Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
    return false;
  face = 0;
  for (char digit : text) face = face * 10 + (digit - '0');
  return true;
}

// Reads one line, [begin, end) of the text with its spaces trimmed, into
// `line`; an empty result when it is understood.
class LineParser {
 public:
  // Keeps only a view, so the text must outlive the parser.
  explicit LineParser(std::string_view text) : _Text(text) {}

  std::string Parse(TextRange whole, StickerLine& line) const {
    const size_t begin = whole.begin, end = whole.begin + whole.length;
    const std::string_view content = _Text.substr(begin, whole.length);
    // Without a space the whole line is the keyword, so "node=x" is reported as an unknown one.
    const size_t space = std::min(content.find_first_of(kSpaces), content.size());
    const std::string_view keyword = content.substr(0, space);
    const size_t rest = begin + space;
    if (keyword == "remove") return ParseRemove(rest, end, line);
    if (keyword == "add") return ParseAdd(rest, end, line);
    if (keyword == "node")
      line.kind = StickerLine::Kind::Node;
    else if (keyword == "mesh")
      line.kind = StickerLine::Kind::Mesh;
    else if (keyword == "face")
      line.kind = StickerLine::Kind::Face;
    else
      return "unknown keyword '" + std::string(keyword) +
             "' (node, mesh, face, remove, add or round)";
    return ParseChange(rest, end, line);
  }

 private:
  std::string ParseChange(size_t begin, size_t end, StickerLine& line) const {
    // Cutting the text at `end` keeps the search within the line while positions still count from
    // the start of the text. The first '=' ends the name, so stickers may hold more of them: "mesh
    // Wheel = a=b" gives "Wheel" and "a=b".
    const size_t equals = _Text.substr(0, end).find('=', begin);
    if (equals == _Text.npos) return "no '=' before the stickers";
    line.name = Trimmed(_Text, begin, equals);
    line.rest = Trimmed(_Text, equals + 1, end);
    // Stays -1 on node and mesh lines, which concern no single face.
    line.face = -1;
    if (line.kind == StickerLine::Kind::Face) {
      const std::string_view name = _Text.substr(line.name.begin, line.name.length);
      // The last word is the face index, so mesh names may hold spaces: "face Left Door 12 =
      // marked" is face 12 of "Left Door".
      const size_t space = name.find_last_of(kSpaces);
      if (space == name.npos) return "a face line needs a mesh name and a face index";
      const std::string_view index = name.substr(space + 1);
      if (!ParseFace(index, line.face))
        return "face index '" + std::string(index) + "' is not a number from 0";
      line.name = Trimmed(_Text, line.name.begin, line.name.begin + space);
    }
    if (line.name.length == 0) return "no name before '='";
    return "";
  }

  std::string ParseRemove(size_t begin, size_t end, StickerLine& line) const {
    line.kind = StickerLine::Kind::Remove;
    line.name = Trimmed(_Text, begin, end);
    if (line.name.length == 0) return "'remove' needs the name of a node";
    return "";
  }

  // NAME ends at the last word "under", so that a name may hold the word.
  std::string ParseAdd(size_t begin, size_t end, StickerLine& line) const {
    line.kind = StickerLine::Kind::Add;
    const std::string_view content = _Text.substr(begin, end - begin);
    // Searches backwards: "add Lamp under glass under Table" puts "Lamp under glass" below
    // "Table". Requiring `under` above 0 keeps the index under - 1 valid.
    for (size_t under = content.rfind("under"); under != content.npos && under > 0;
         under = content.rfind("under", under - 1)) {
      const size_t after = under + 5;
      // Skips the letters inside a longer word such as "Thunder". strchr would also match a NUL
      // byte, but ParseStickerPlan turns such lines away before they get here.
      const bool word = std::strchr(kSpaces, content[under - 1]) &&
                        (after == content.size() || std::strchr(kSpaces, content[after]));
      if (!word) continue;
      line.name = Trimmed(_Text, begin, begin + under);
      line.rest = Trimmed(_Text, begin + after, end);
      // The last standing word decides: if a name is missing on either side, no earlier "under" is
      // tried.
      if (line.name.length == 0 || line.rest.length == 0) break;
      return "";
    }
    return "'add' needs a node or mesh name, 'under' and the name of a node";
  }

  std::string_view _Text;
};

bool Refuse(const std::string& path, const std::string& reason, MessageList& errors) {
  errors.Add(path + ": " + reason);
  return false;
}

}  // namespace

std::string StickerPlan::Where(const StickerLine& line) const {
  return file + ":" + std::to_string(line.number);
}

bool ParseStickerPlan(std::string text, const std::string& file, StickerPlan& plan,
                      MessageList& errors) {
  // The list may already hold messages from elsewhere, so success is judged by whether the count
  // grew. Count() also covers messages that were not kept.
  const size_t errorsBefore = errors.Count();
  // The text moves into the plan before any view of it is taken, as the ranges refer to the plan's
  // copy. A plan starts with one round, even without a "round" line.
  plan = StickerPlan{file, std::move(text), {}, 1};
  const std::string_view all = plan.text;
  const LineParser parser(all);
  size_t begin = all.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  for (std::uint32_t number = 1; begin < all.size(); ++number) {
    // A line ends at LF, CR LF or CR.
    const size_t end = std::min(all.find_first_of("\r\n", begin), all.size());
    // CR LF is stepped over as one ending, so line numbers do not count it twice. At the end of
    // the text this passes the size and ends the loop.
    const size_t next = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    const TextRange whole = Trimmed(all, begin, end);
    const std::string_view content = all.substr(whole.begin, whole.length);
    begin = next;
    const auto where = [&] { return file + ":" + std::to_string(number) + ": "; };
    // Comes before the comment test, so a NUL byte is reported in comment lines too.
    if (content.find('\0') != content.npos) {
      errors.Add(where() + "the line holds a NUL byte");
      continue;
    }
    if (content.empty() || content[0] == '#') continue;
    if (content.substr(0, content.find_first_of(kSpaces)) == "round") {
      // Text after the keyword is an error, but the round still begins, so later lines keep their
      // round.
      if (content != "round") errors.Add(where() + "'round' stands alone on its line");
      ++plan.rounds;
      continue;
    }
    StickerLine line{};
    // Rounds are numbered from 0 in the lines, while plan.rounds is their count.
    line.round = plan.rounds - 1;
    line.number = number;
    const std::string problem = parser.Parse(whole, line);
    if (problem.empty())
      plan.lines.push_back(line);
    else
      errors.Add(where() + problem);
  }
  plan.lines.shrink_to_fit();
  return errors.Count() == errorsBefore;
}

// When the file cannot be read, `plan` is left untouched, because only ParseStickerPlan writes to
// it.
bool ReadStickerFile(const std::string& path, StickerPlan& plan, MessageList& errors) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return Refuse(path, std::string("cannot be read: ") + std::strerror(errno), errors);
  struct stat status {};
  // Asks about the open descriptor rather than the path, so the answer concerns the very file that
  // is read below.
  fstat(descriptor, &status);
  std::string reason;
  if (S_ISDIR(status.st_mode))
    reason = "is a directory, not a sticker file";
  else if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode))
    reason = "is a device or socket, not a sticker file";
  else if (status.st_size > std::numeric_limits<std::uint32_t>::max())
    reason = "is larger than 4 GiB";
  std::string text;
  if (reason.empty()) {
    // Only a first guess: a pipe does not tell its length here, and a file may grow, so the loop
    // reads until read() returns 0.
    text.reserve(static_cast<size_t>(status.st_size));
    char block[1 << 16];
    for (ssize_t got; (got = read(descriptor, block, sizeof block)) != 0;) {
      // A signal interrupted the read before any data came; it is simply tried again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      text.append(block, static_cast<size_t>(got));
      // Checked again on what has arrived, since the size test above cannot bound a pipe. At most
      // one block is held beyond the limit.
      if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        reason = "is larger than 4 GiB";
        break;
      }
    }
  }
  // Failures after the open only set `reason`, so each of them passes this close.
  close(descriptor);
  if (!reason.empty()) return Refuse(path, reason, errors);
  return ParseStickerPlan(std::move(text), path, plan, errors);
}
