#pragma once

#include <string>

#include "DemoRound.h"

// What the JSON holds besides the figures.
struct JsonShape {
  bool trees = false;   // every view's node records, each round
  bool timings = true;  // the fields that differ from run to run
};

// The run as one JSON document for scripts (its fields: docs/json-output.md).
// Always valid UTF-8: bytes of names that are not are replaced by U+FFFD,
// and the scene file's name is given byte by byte as well.
// `sceneFile` is empty for the embedded scene.
std::string JsonReport(const std::string& scene, const std::string& sceneFile,
                       const RunFigures& figures, const JsonShape& shape);
