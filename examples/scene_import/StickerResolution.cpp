/*
 * Turns the lines of a StickerPlan, which name parts by text, into rounds of edits and changes on
 * the reps of an assembly. ResolveStickerPlan hands the lines of each round to one Resolver, which
 * finds reps through PartNames and tries edits on a RepGraphModel, a copy that carries them from
 * round to round; the rep tree itself is not edited here. Rounds must be resolved in order, since
 * a path is looked up in the tree as the edits before it left it.
 */
#include "StickerResolution.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

#include "Counted.h"
#include "RepGraphModel.h"

namespace {

using Kind = ImportedAssembly::PartKind;

// The assembly's reps by name, and by path: names from the root, separated
// by '/', looked up in the rep tree as the edits so far leave it.
class PartNames {
 public:
  explicit PartNames(const ImportedAssembly& assembly) : _Root(&assembly.Root()) {
    for (const ImportedAssembly::Part& part : assembly.Parts()) {
      // The keys and the pointers to parts refer into `assembly`, which must keep its parts in
      // place for as long as this object is used.
      _ByName[part.kind == Kind::Node][part.name].push_back(part.rep);
      _Parts[part.rep] = &part;
    }
  }

  // The reps of `kind` that `name` names: by name, else, if it holds a
  // '/', by path; each rep once. A quoted name is a name, or, where it holds
  // NUL bytes, a path whose names they separate.
  std::vector<KELRep*> Find(std::string_view name, bool quoted, Kind kind,
                            const RepGraphModel& tree) const {
    const char separator = quoted ? '\0' : '/';
    if (quoted && name.find(separator) != name.npos) return FindPath(name, separator, kind, tree);
    const auto& byName = _ByName[kind == Kind::Node];
    const auto found = byName.find(name);
    // Names come from the assembly, not from the edited tree, so a removed node is still found:
    // Add can put it back, and Remove can say that it is gone.
    if (found != byName.end()) return found->second;
    if (quoted || name.find(separator) == name.npos) return {};
    return FindPath(name, separator, kind, tree);
  }

  const ImportedAssembly::Part& PartOf(KELRep* rep) const { return *_Parts.at(rep); }

 private:
  std::vector<KELRep*> FindPath(std::string_view path, char separator, Kind kind,
                                const RepGraphModel& tree) const {
    size_t slash = path.find(separator);
    if (PartOf(_Root).name != path.substr(0, slash)) return {};
    std::vector<KELRep*> at = {_Root};
    while (slash != path.npos && !at.empty()) {
      const size_t next = path.find(separator, slash + 1);
      const std::string_view step = path.substr(slash + 1, next - slash - 1);
      // Steps on the way must be nodes; only the last is of the kind asked for. In car/axle/wheel,
      // axle is sought as a node and wheel as `kind`.
      const Kind wanted = next == path.npos ? kind : Kind::Node;
      std::vector<KELRep*> below;
      for (KELRep* rep : at)
        for (KELRep* child : tree.Children(*rep))
          if (PartOf(child).kind == wanted && PartOf(child).name == step) below.push_back(child);
      // A shared rep can be reached through several fathers or listed twice by one; sorting brings
      // its copies together so that one is kept.
      std::sort(below.begin(), below.end());
      below.erase(std::unique(below.begin(), below.end()), below.end());
      at = std::move(below);
      slash = next;
    }
    return at;
  }

  KELRep* _Root;
  std::unordered_map<std::string_view, std::vector<KELRep*>> _ByName[2];  // [is a node]
  std::unordered_map<const KELRep*, const ImportedAssembly::Part*> _Parts;
};

const char* KindName(Kind kind) { return kind == Kind::Node ? "node" : "mesh"; }

class Resolver {
 public:
  Resolver(const StickerPlan& plan, const ImportedAssembly& assembly, MessageList& errors,
           MessageList& warnings)
      : _Plan(plan),
        _Names(assembly),
        _Tree(assembly.Root()),
        _Root(&assembly.Root()),
        _Errors(errors),
        _Warnings(warnings) {}

  // The lines of one round, its edits first.
  void Round(const StickerLine* first, const StickerLine* last, StickerRound& round) {
    round.changes.reserve(static_cast<size_t>(last - first));  // a line changes one rep, mostly
    for (const StickerLine* line = first; line != last; ++line)
      if (line->kind == StickerLine::Kind::Remove)
        Remove(*line, round);
      else if (line->kind == StickerLine::Kind::Add)
        Add(*line, round);
    // A target counts as repeated only within its round; a later round may give it again without a
    // warning.
    _Targets.clear();
    // Runs after all the edits, so a path here is looked up in the tree as the whole round leaves
    // it, even when its line stands above a 'remove'.
    for (const StickerLine* line = first; line != last; ++line)
      if (line->kind != StickerLine::Kind::Remove && line->kind != StickerLine::Kind::Add)
        Change(*line, round);
  }

 private:
  void Error(const StickerLine& line, const std::string& message) {
    _Errors.Add(line.number, _Plan.Where(line) + ": " + message);
  }
  // A name as messages give it; the names of a quoted path joined by '/'.
  std::string Quoted(TextRange range) const {
    std::string name(_Plan.Text(range));
    std::replace(name.begin(), name.end(), '\0', '/');
    return "'" + name + "'";
  }
  std::vector<KELRep*> Find(const StickerLine& line, bool rest, Kind kind) const {
    const std::uint8_t quoted = rest ? StickerLine::kRestQuoted : StickerLine::kNameQuoted;
    return _Names.Find(_Plan.Text(rest ? line.rest : line.name), line.quoted & quoted, kind, _Tree);
  }

  void Remove(const StickerLine& line, StickerRound& round) {
    const std::vector<KELRep*> named = Find(line, false, Kind::Node);
    bool removed = false;
    for (KELRep* node : named) {
      // Each listing of the node goes; the model gives the index at its turn.
      while (!_Tree.Fathers(*node).empty()) {
        KELRep* bag = _Tree.Fathers(*node).front();
        const std::vector<KELRep*>& children = _Tree.Children(*bag);
        const int index =
            static_cast<int>(std::find(children.begin(), children.end(), node) - children.begin());
        // The index holds only once the edits recorded before it are made: for children a, n, b,
        // n, removing n records 1 and then 2, as b has moved up.
        round.edits.push_back({RepEdit::Kind::Remove, bag, index, node});
        _Tree.RemoveChild(*bag, index);
        removed = true;
      }
    }
    if (removed) return;
    if (named.empty())
      Error(line, "the scene has no node named " + Quoted(line.name));
    else if (named.size() == 1 && named.front() == _Root)
      Error(line, Quoted(line.name) + " is the root, which cannot be removed");
    else
      Error(line, "node " + Quoted(line.name) + " is no longer in the scene: nothing to remove");
  }

  void Add(const StickerLine& line, StickerRound& round) {
    std::vector<KELRep*> named = Find(line, false, Kind::Node);
    if (named.empty()) named = Find(line, false, Kind::Mesh);
    const std::vector<KELRep*> bags = Find(line, true, Kind::Node);
    if (named.empty())
      return Error(line, "the scene has no node or mesh named " + Quoted(line.name));
    if (named.size() > 1)
      return Error(line, Quoted(line.name) + " names " +
                             Counted(static_cast<long>(named.size()), "part", "parts") +
                             "; name one by its path");
    if (bags.empty()) return Error(line, "the scene has no node named " + Quoted(line.rest));
    KELRep* child = named.front();
    // All bags are checked before the first edit, so a refused line leaves none behind. The
    // answers stay true while the loop below appends, since a child put under bags outside its
    // subtree gains nothing below itself.
    for (KELRep* bag : bags)
      if (_Tree.IsAtOrBelow(*bag, *child))
        return Error(line, "adding " + Quoted(line.name) + " under " + Quoted(line.rest) +
                               " would make a cycle: the node lies at or below it");
    for (KELRep* bag : bags) {
      // The size before the append is the index the child will get, so it is read before
      // AppendChild.
      round.edits.push_back(
          {RepEdit::Kind::Add, bag, static_cast<int>(_Tree.Children(*bag).size()), child});
      _Tree.AppendChild(*bag, *child);
    }
  }

  void Change(const StickerLine& line, StickerRound& round) {
    const Kind kind = line.kind == StickerLine::Kind::Node ? Kind::Node : Kind::Mesh;
    const std::vector<KELRep*> named = Find(line, false, kind);
    if (named.empty())
      return Error(
          line, std::string("the scene has no ") + KindName(kind) + " named " + Quoted(line.name));
    for (KELRep* rep : named) {
      const int faces = _Names.PartOf(rep).faces;
      // The -1 of a line for a whole part passes. A mesh of 6 faces takes 0 to 5; other meshes of
      // the same name are still tried.
      if (line.face >= faces) {
        Error(line, "mesh " + Quoted(line.name) + " has " + Counted(faces, "face", "faces") +
                        ", no face " + std::to_string(line.face));
        continue;
      }
      // A whole mesh (-1) and one of its faces are different keys, so giving both is no repeat.
      const auto [earlier, fresh] = _Targets.emplace(std::make_pair(rep, line.face), &line);
      if (!fresh) {
        _Warnings.Add(line.number,
                      _Plan.Where(line) + ": " + KindName(kind) + " " + Quoted(line.name) +
                          (line.face >= 0 ? " face " + std::to_string(line.face) : "") +
                          " was given in this round already, at " + _Plan.Where(*earlier->second) +
                          "; this line wins");
        // A third line for the target is then told of the second, not of the first.
        earlier->second = &line;
      }
      round.changes.push_back({rep, line.face, line.rest});
    }
  }

  const StickerPlan& _Plan;
  const PartNames _Names;
  RepGraphModel _Tree;
  KELRep* _Root;
  MessageList& _Errors;
  MessageList& _Warnings;
  std::map<std::pair<const KELRep*, int>, const StickerLine*> _Targets;  // of the round
};

}  // namespace

bool ResolveStickerPlan(StickerPlan&& plan, const ImportedAssembly& assembly,
                        StickerSchedule& schedule, MessageList& errors, MessageList& warnings) {
  const size_t errorsBefore = errors.Count();
  schedule.rounds.assign(plan.rounds, {});
  if (assembly.Empty()) return false;
  Resolver resolver(plan, assembly, errors, warnings);
  const StickerLine* line = plan.lines.data();
  const StickerLine* end = line + plan.lines.size();
  for (std::uint32_t r = 0; r < plan.rounds; ++r) {
    // The lines are in round order, so one pass divides them; a round without lines gets an empty
    // range and keeps its place in the schedule.
    const StickerLine* first = line;
    while (line != end && line->round == r) ++line;
    resolver.Round(first, line, schedule.rounds[r]);
  }
  // Moved only now, as the resolver reads names from plan.text; the changes hold offsets, which
  // fit the moved string as well.
  schedule.text = std::move(plan.text);
  plan.lines = {};  // read: what is left of the plan goes now, not with the caller's copy
  return errors.Count() == errorsBefore;
}
