/*
 * Turns the bytes of a sticker file or of standard input into a StickerPlan. ReadStickerFile
 * checks what the descriptor refers to, gathers the whole text and hands it to ParseStickerPlan,
 * which splits it into lines, cuts comments, counts rounds and passes the rest to one LineParser.
 * The parser stores offsets, not copies; unquoted names gather in a second string whose offsets
 * start where the text ends, so their ranges hold only once that string is appended. A bad line is
 * reported and skipped, and reading goes on with the next.
 */
#include "StickerFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr char kByteOrderMark[] = "\xef\xbb\xbf";
constexpr char kSpaces[] = " \t";

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// A range of the text without the spaces at its ends.
TextRange Trimmed(std::string_view text, size_t begin, size_t end) {
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  // A range of spaces alone comes out with length 0, which callers take as a missing name or an
  // empty line. For "  red " from 0 to 6, begin is 2 and length 3.
  return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)};
}

// Calls `visit(i)` for each character of `text` outside quotes; inside
// them, a backslash takes the next character as it is.
template <typename Visit>
bool ForEachUnquoted(std::string_view text, Visit&& visit) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!quoted && text[i] != '"') {
      // A visitor that stops the walk makes the result true, since the quotes after that point
      // were not looked at.
      if (!visit(i)) return true;
    } else if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == '\\') {
      // Steps over the escaped character, so that \" does not close the quote; a backslash at the
      // very end leaves it open.
      ++i;
    }
  }
  return !quoted;
}

// Where a line's content ends: at a '#' outside quotes that starts the line
// or follows a space, so that a name such as "node#3" keeps its '#'. False
// when a quote is left open.
bool ContentEnd(std::string_view line, size_t& end) {
  end = line.size();
  return ForEachUnquoted(line, [&](size_t i) {
    if (line[i] != '#' || (i > 0 && !IsSpace(line[i - 1]))) return true;
    // Stopping here keeps a quote inside the comment from counting as open.
    end = i;
    return false;
  });
}

// A face index: digits only, within int.
bool ParseFace(std::string_view text, std::int32_t& face) {
  // At most 9 digits, so the largest value, 999999999, fits without an overflow check; leading
  // zeros count as digits.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
    return false;
  face = 0;
  for (char digit : text) face = face * 10 + (digit - '0');
  return true;
}

// Reads one line, its content trimmed and its quotes closed, into `line`;
// an empty result when it is understood. The unquoted forms of quoted names
// collect in `Unquoted()`, to be appended to the text.
class LineParser {
 public:
  explicit LineParser(std::string_view text) : _Text(text) {}

  std::string Parse(TextRange whole, StickerLine& line) {
    const size_t begin = whole.begin, end = whole.begin + whole.length;
    const std::string_view content = _Text.substr(begin, whole.length);
    const size_t space = std::min(content.find_first_of(kSpaces), content.size());
    const std::string_view keyword = content.substr(0, space);
    const size_t rest = begin + space;
    line.quoted = 0;
    line.face = -1;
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

  const std::string& Unquoted() const { return _Unquoted; }

 private:
  // The first '=' outside quotes separates the name from the stickers.
  std::string ParseChange(size_t begin, size_t end, StickerLine& line) {
    const std::string_view content = _Text.substr(begin, end - begin);
    size_t equals = content.npos;
    // The result is ignored, as ParseStickerPlan passes on only lines whose quotes are closed.
    ForEachUnquoted(content, [&](size_t i) {
      if (content[i] == '=') equals = i;
      return equals == content.npos;
    });
    if (equals == content.npos) return "no '=' before the stickers";
    equals += begin;
    line.rest = Trimmed(_Text, equals + 1, end);
    size_t nameEnd = equals;
    if (line.kind == StickerLine::Kind::Face) {
      const TextRange name = Trimmed(_Text, begin, equals);
      const std::string_view text = _Text.substr(name.begin, name.length);
      size_t space = text.npos;
      ForEachUnquoted(text, [&](size_t i) {
        // Keeps the last space, so that a bare mesh name may hold spaces: "left wing 3" gives the
        // name "left wing" and face 3.
        if (IsSpace(text[i])) space = i;
        return true;
      });
      if (space == text.npos) return "a face line needs a mesh name and a face index";
      const std::string_view index = text.substr(space + 1);
      if (!ParseFace(index, line.face))
        return "face index '" + std::string(index) + "' is not a number from 0";
      nameEnd = name.begin + space;
    }
    std::string problem = Name(begin, nameEnd, line.name);
    if (!problem.empty()) return problem;
    if (_Quoted) line.quoted |= StickerLine::kNameQuoted;
    return line.name.length == 0 ? "no name before '='" : "";
  }

  std::string ParseRemove(size_t begin, size_t end, StickerLine& line) {
    line.kind = StickerLine::Kind::Remove;
    std::string problem = Name(begin, end, line.name);
    if (!problem.empty()) return problem;
    if (_Quoted) line.quoted |= StickerLine::kNameQuoted;
    return line.name.length == 0 ? "'remove' needs the name of a node" : "";
  }

  // NAME ends at the last word "under" outside quotes, so that a name may
  // hold the word.
  std::string ParseAdd(size_t begin, size_t end, StickerLine& line) {
    line.kind = StickerLine::Kind::Add;
    const std::string_view content = _Text.substr(begin, end - begin);
    size_t under = content.npos;
    ForEachUnquoted(content, [&](size_t i) {
      const size_t after = i + 5;
      // The compare comes before content[after] is read: only a full match of 5 characters puts
      // `after` within the content or at its end.
      if (i > 0 && IsSpace(content[i - 1]) && content.compare(i, 5, "under") == 0 &&
          (after == content.size() || IsSpace(content[after])))
        under = i;
      // Going on to the end leaves the last match: "add x under under y" puts "x under" under "y".
      return true;
    });
    const char* usage = "'add' needs a node or mesh name, 'under' and the name of a node";
    if (under == content.npos) return usage;
    std::string problem = Name(begin, begin + under, line.name);
    if (!problem.empty()) return problem;
    // _Quoted tells of the latest Name call only, so it is read before the next one.
    if (_Quoted) line.quoted |= StickerLine::kNameQuoted;
    problem = Name(begin + under + 5, end, line.rest);
    if (!problem.empty()) return problem;
    if (_Quoted) line.quoted |= StickerLine::kRestQuoted;
    return line.name.length == 0 || line.rest.length == 0 ? usage : "";
  }

  // A name, or a path of names separated by '/', each name bare or quoted
  // ("..."); a quoted one is given as its unquoted form (StickerLine).
  std::string Name(size_t begin, size_t end, TextRange& range) {
    range = Trimmed(_Text, begin, end);
    const std::string_view name = _Text.substr(range.begin, range.length);
    _Quoted = name.find('"') != name.npos;
    if (!_Quoted) return "";
    // Gathers the steps without their quotes and backslashes: "a/b"/c becomes a/b, a NUL and c, 5
    // characters, and the slash inside the quotes stays part of its name.
    std::string unquoted;
    for (size_t at = 0;;) {
      if (at < name.size() && name[at] == '"') {
        for (++at; name[at] != '"'; ++at) {
          if (name[at] == '\\') ++at;  // the quotes are closed: a character follows
          unquoted += name[at];
        }
        ++at;
      } else {
        const size_t slash = std::min(name.find('/', at), name.size());
        if (name.substr(at, slash - at).find('"') != name.npos)
          return "a quote must hold a whole name, or a whole name of a path";
        unquoted += name.substr(at, slash - at);
        at = slash;
      }
      if (at == name.size()) break;
      if (name[at] != '/') return "a quote must hold a whole name, or a whole name of a path";
      unquoted += '\0';
      ++at;
    }
    // Where the name will lie once ParseStickerPlan has appended _Unquoted: with 100 bytes of text
    // and 7 collected so far, it begins at 107.
    range = {static_cast<std::uint32_t>(_Text.size() + _Unquoted.size()),
             static_cast<std::uint32_t>(unquoted.size())};
    _Unquoted += unquoted;
    return "";
  }

  std::string_view _Text;
  std::string _Unquoted;
  bool _Quoted = false;  // whether the last name read was quoted
};

bool Refuse(const std::string& path, const std::string& reason, MessageList& errors) {
  errors.Add(0, path + ": " + reason);
  return false;
}

}  // namespace

std::string StickerPlan::Where(const StickerLine& line) const {
  return file + ":" + std::to_string(line.number);
}

bool ParseStickerPlan(std::string text, const std::string& file, StickerPlan& plan,
                      MessageList& errors) {
  plan = StickerPlan{file, std::move(text), {}, 1};
  // A NUL in the text could pass for the separator that Name puts between the steps of a quoted
  // path.
  if (plan.text.find('\0') != std::string::npos) {
    errors.Add(0, file + ": is not a text file (it holds a NUL byte)");
    plan.text.clear();
    return false;
  }
  // `errors` may hold messages already, so success is judged by what this call adds; Count also
  // rises for messages that are not kept.
  const size_t errorsBefore = errors.Count();
  const std::string_view all = plan.text;
  LineParser parser(all);
  size_t begin = all.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  // Room for every line at once: a growing vector would hold up to twice as
  // much while it copies.
  size_t ends = 1;
  // CR LF counts once, at its LF; the 1 to start with is for a last line without an end. The text
  // a, CR, LF, b gives 2.
  for (size_t at = 0; at < all.size(); ++at)
    ends += all[at] == '\n' || (all[at] == '\r' && all.compare(at + 1, 1, "\n") != 0);
  plan.lines.reserve(ends);
  for (std::uint32_t number = 1; begin < all.size(); ++number) {
    // A line ends at LF, CR LF or CR.
    const size_t end = std::min(all.find_first_of("\r\n", begin), all.size());
    const size_t next = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    const std::string_view raw = all.substr(begin, end - begin);
    const auto fail = [&](const std::string& problem) {
      std::string message = file;
      message += ':';
      message += std::to_string(number);
      message += ": ";
      message += problem;
      errors.Add(number, std::move(message));
    };
    size_t contentEnd = 0;
    const bool closed = ContentEnd(raw, contentEnd);
    const TextRange whole = Trimmed(all, begin, begin + contentEnd);
    const std::string_view content = all.substr(whole.begin, whole.length);
    // Moved on before the first `continue`, as a skipped line would otherwise be read again
    // without end.
    begin = next;
    if (!closed) {
      fail("a quote is not closed");
      continue;
    }
    if (content.empty()) continue;
    if (content.substr(0, content.find_first_of(kSpaces)) == "round") {
      if (content != "round") fail("'round' stands alone on its line");
      // Counted even when the line is in error, so that the lines below do not slip into the round
      // above.
      ++plan.rounds;
      continue;
    }
    StickerLine line{};
    // Rounds count from 0: lines before the first 'round' get 0, those after it 1.
    line.round = plan.rounds - 1;
    line.number = number;
    const std::string problem = parser.Parse(whole, line);
    if (problem.empty())
      plan.lines.push_back(line);
    else
      fail(problem);
  }
  // This makes the offsets of unquoted names valid. The string can reallocate, which would leave
  // `all` and the parser's view dangling, so neither is used below.
  plan.text += parser.Unquoted();
  return errors.Count() == errorsBefore;
}

bool ReadStickerFile(const std::string& given, StickerPlan& plan, MessageList& errors) {
  const bool standardInput = given == "-";
  const std::string path = standardInput ? "<stdin>" : given;
  const int descriptor = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return Refuse(path, std::string("cannot be read: ") + std::strerror(errno), errors);
  struct stat status {};
  fstat(descriptor, &status);
  std::string reason;
  if (S_ISDIR(status.st_mode))
    reason = "is a directory, not a sticker file";
  else if (!standardInput && !S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode))
    reason = "is a device or socket, not a sticker file";
  else if (status.st_size > std::numeric_limits<std::uint32_t>::max())
    reason = "is larger than 4 GiB";
  std::string text;
  if (reason.empty()) {
    text.reserve(static_cast<size_t>(status.st_size));
    char block[1 << 16];
    for (ssize_t got; (got = read(descriptor, block, sizeof block)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      text.append(block, static_cast<size_t>(got));
      // The size is checked again here, since a pipe does not tell its length beforehand and a
      // file may grow; TextRange has 32 bits for an offset.
      if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        reason = "is larger than 4 GiB";
        break;
      }
    }
  }
  // The reason already holds the text of errno, so close cannot spoil it; standard input was not
  // opened here and stays open.
  if (!standardInput) close(descriptor);
  if (!reason.empty()) return Refuse(path, reason, errors);
  return ParseStickerPlan(std::move(text), path, plan, errors);
}
