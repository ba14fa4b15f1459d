#pragma once

#include <istream>
#include <string>
#include <vector>

#include "ImportedAssembly.h"

// A sticker file: the stickers of an imported scene, round by round. Each
// line is one of
//
//   node NAME = STICKER...         object stickers of the nodes named NAME
//   mesh NAME = STICKER...         object stickers of the meshes named NAME
//   face NAME INDEX = STICKER...   stickers of face INDEX (from 0) of those meshes
//   round                          what follows changes the stickers again
//
// blank, or a comment starting with '#'. NAME is everything between the
// keyword (or, for a face, the index) and '=', spaces included; stickers are
// separated by spaces. A line without stickers after '=' takes the list away:
// the rep hands out no list there any more. The lines before the first
// `round` give the stickers of the first notification; each `round` starts
// the changes of one more.
struct StickerLine {
  enum class Target { Node, Mesh, Face };
  Target target;
  std::string name;
  int face;  // Target::Face only
  std::vector<std::string> stickers;
  std::string where;  // "file:line", for messages
};
struct StickerPlan {
  std::vector<std::vector<StickerLine>> rounds;
};

// Reads a plan from `in`, naming `file` in messages. False when a line is
// not understood; each such line is reported in `errors` as "file:line: ...".
bool ParseStickerPlan(std::istream& in, const std::string& file, StickerPlan& plan,
                      std::vector<std::string>& errors);
bool ReadStickerFile(const std::string& path, StickerPlan& plan, std::vector<std::string>& errors);

// One change of what a rep hands out: its object stickers (face -1) or the
// stickers of one face; no stickers: no list any more.
struct StickerChange {
  KELRep* rep;
  int face;
  std::vector<std::string> stickers;
};
using StickerRound = std::vector<StickerChange>;

// The plan's changes on the assembly's reps, round by round. False when a
// name matches no part of its kind or a face index lies outside its mesh;
// each such line is reported in `errors`.
bool ResolveStickerPlan(const StickerPlan& plan, const ImportedAssembly& assembly,
                        std::vector<StickerRound>& rounds, std::vector<std::string>& errors);
