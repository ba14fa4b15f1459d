#pragma once

#include <string>
#include <vector>

#include "DemoRound.h"

// What the page says of the run besides its rounds.
struct PageSource {
  std::string scene;        // its title: the scene file, or the embedded scene's name
  std::string stickerFile;  // empty: no sticker file given
};

// The page's data as JSON: for each round, its title and the first view's
// nodes, each with its occurrence path (names quoted as a sticker file
// quotes them), its parent, its stack and its lists. The rounds' figures
// must hold their trees (TreeShowing::keepTrees). Safe inside a <script>
// element: it holds no '<'.
std::string PageDataJson(const PageSource& source, const std::vector<DemoRound>& rounds,
                         const RunFigures& figures);
