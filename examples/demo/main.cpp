// The whole road of a sticker change, on the embedded car or on a scene
// imported from an asset file: the host loads the sticker module, gives reps
// stickers, asks a rep for KELIRbaObserverNotifier, calls NotifyObservers,
// and prints what each view's occurrence tree holds; then it changes
// stickers and shows what the next notification changed.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CarScene.h"
#include "CommandLine.h"
#include "DemoReport.h"
#include "DemoRound.h"
#include "DemoScene.h"
#include "ModuleFile.h"
#include "TreePrinter.h"
#if KEL_HAVE_SCENE_IMPORT
#include "AssetScene.h"
#endif

namespace {

constexpr char kName[] = "kel_rba_demo";

bool BuildScene(const DemoOptions& options, DemoScene& scene, std::vector<DemoRound>& rounds,
                std::string& description, std::ostream& report, std::string& error) {
  if (options.scene.empty()) {
    BuildCarScene(scene);
    rounds = CarRounds(scene);
    description = kCarSceneText;
    return true;
  }
#if KEL_HAVE_SCENE_IMPORT
  return BuildAssetScene(options.scene, options.stickers, scene, rounds, description, report,
                         error);
#else
  (void)report;
  (void)error;
  return false;  // ParseCommandLine refuses --scene in this build
#endif
}

bool WriteDotFile(const std::string& file, const std::vector<ViewSnapshot>& views,
                  std::ostream& report) {
  if (file == "-") {
    WriteDot(std::cout, views);
    return true;
  }
  std::ofstream dot(file);
  WriteDot(dot, views);
  if (!dot) {
    std::cerr << kName << ": cannot write " << file << "\n";
    return false;
  }
  report << "\nGraphviz written to " << file << "\n";
  return true;
}

int Run(const DemoOptions& options, std::ostream& report) {
  DemoScene scene;
  std::vector<DemoRound> rounds;
  std::string description, error;
  if (!BuildScene(options, scene, rounds, description, report, error)) {
    std::cerr << kName << ": " << error << "\n";
    return 1;
  }
  report << "\nScene: " << description << "\n";
  std::vector<RoundFigures> figures;
  if (!RunRounds(scene, rounds, TreeShowing{options.depth}, report, figures)) return 1;

  const SceneFigures sceneFigures =
      FiguresOf(scene, options.scene.empty() ? "the embedded car" : options.scene);
  PrintSummary(report, sceneFigures, figures);
  if (options.json) WriteJson(std::cout, sceneFigures, figures);
  if (!options.dot.empty() && !figures.empty() &&
      !WriteDotFile(options.dot, figures.back().views, report))
    return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, options, error)) {
    std::cerr << kName << ": " << error << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  if (options.help) {
    PrintUsage(std::cout);
    return 0;
  }
  // Where standard output carries data, the report goes to standard error.
  std::ostream& report = options.json || options.dot == "-" ? std::cerr : std::cout;

  const std::string module =
      options.module.empty() ? LinkedModuleFile() : ModuleFileFor(options.module);
  if (!LoadStickerModule(module, error)) {
    std::cerr << kName << ": the sticker module could not be loaded: " << error << "\n";
    return 1;
  }
  report << "Loaded " << module << "; HALVERIN_TOLV_INTERNAL_KELRbaObserver() answered 1\n";

  const int alive = KELLiveComponentCount();
  const int status = Run(options, report);
  if (status != 0) return status;
  // Everything the demo made is gone; the module keeps its shared notifier.
  const int left = KELLiveComponentCount() - alive;
  report << "\nTeardown: " << left
         << " component left alive, the module's shared notifier, which lives as long as the "
            "process\n";
  if (left != 1) {
    std::cerr << kName << ": " << left << " components left alive, expected 1\n";
    return 1;
  }
  return 0;
}
