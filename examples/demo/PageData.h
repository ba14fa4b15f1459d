#pragma once

#include <string>
#include <vector>

#include "DemoRound.h"

// What the page says of the run besides its rounds.
struct PageSource {
  std::string scene;        // its title: the scene file, or the embedded scene's name
  std::string stickerFile;  // empty: no sticker file given
};

// The page's data as JSON. Names, stacks and sticker features are given
// once, in tables ("names", "stacks", "features": a feature's stack index,
// object list and face lists); each round has its title and the first
// view's occurrences, depth first, each as [name index, father index or -1,
// feature index or -1 where no feature of its own answers for it]. The
// rounds' figures must hold their trees and occurrences
// (TreeShowing::keepTrees, keepOccurrences). Safe inside a <script>
// element: it holds no '<'.
std::string PageDataJson(const PageSource& source, const std::vector<DemoRound>& rounds,
                         const RunFigures& figures);
