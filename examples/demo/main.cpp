// The whole road of a sticker change, on the embedded car or on a scene
// imported from an asset file: the host loads the sticker module, gives reps
// stickers, asks a rep for KELIRbaObserverNotifier, calls NotifyObservers,
// and prints what each view's occurrence tree holds; then it changes
// stickers and shows what the next notification changed.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CarScene.h"
#include "CommandLine.h"
#include "DemoReport.h"
#include "DemoRound.h"
#include "DemoScene.h"
#include "DotWriter.h"
#include "JsonReport.h"
#include "ModuleFile.h"
#include "OutputFile.h"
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

int Fail(const std::string& error) {
  std::cerr << kName << ": " << error << "\n";
  return kBadInput;
}

int Run(const DemoOptions& options, std::ostream& report) {
  // Outputs are opened first: a path that cannot be written fails at once.
  OutputFile json, dot;
  std::string error;
  if ((options.json && !json.Open("-", error)) ||
      (!options.dot.empty() && !dot.Open(options.dot, error)))
    return Fail(error);

  DemoScene scene;
  std::vector<DemoRound> rounds;
  std::string description;
  if (!BuildScene(options, scene, rounds, description, report, error)) return Fail(error);
  report << "\nScene: " << description << "\n";
  RunFigures figures;
  if (!RunRounds(scene, rounds, TreeShowing{options.depth, options.json && options.trees}, report,
                 figures))
    return kBadInput;

  const std::string name = options.scene.empty() ? "the embedded car" : options.scene;
  PrintSummary(report, name, figures);
  if (options.json && !json.WriteAndClose(JsonReport(name, options.scene, figures,
                                                     JsonShape{options.trees, options.timings}),
                                          error))
    return Fail(error);
  if (!options.dot.empty()) {
    std::ostringstream graph;
    WriteDot(graph, figures.finalViews, options.dotCollapse);
    if (!dot.WriteAndClose(graph.str(), error)) return Fail(error);
    if (options.dot != "-") report << "\nGraphviz written to " << options.dot << "\n";
  }
  return kSuccess;
}

// Everything the demo made is gone; the module keeps its shared notifier.
int CheckTeardown(int alive, std::ostream& report) {
  const int left = KELLiveComponentCount() - alive;
  report << "\nTeardown: " << left
         << " component left alive, the module's shared notifier, which lives as long as the "
            "process\n";
  if (left == 1) return kSuccess;
  return Fail(std::to_string(left) + " components left alive, expected 1");
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, options, error)) {
    std::cerr << kName << ": " << error << "\nTry '" << kName << " --help'.\n";
    return kBadUsage;
  }
  if (options.help || options.version) {
    options.help ? PrintUsage(std::cout) : PrintVersion(std::cout);
    std::cout.flush();
    return std::cout ? kSuccess : Fail("cannot write standard output");
  }
  // Where standard output carries data, the report goes to standard error.
  const bool toStandardError = options.json || options.dot == "-";
  DescriptorBuffer reportBuffer(toStandardError ? STDERR_FILENO : STDOUT_FILENO);
  std::ostream report(&reportBuffer);

  const std::string module =
      options.module.empty() ? LinkedModuleFile() : ModuleFileFor(options.module);
  if (!LoadStickerModule(module, error))
    return Fail("the sticker module could not be loaded: " + error);
  report << "Loaded " << module << "; HALVERIN_TOLV_INTERNAL_KELRbaObserver() answered 1\n";

  const int alive = KELLiveComponentCount();
  int status = Run(options, report);
  if (status == kSuccess) status = CheckTeardown(alive, report);
  report.flush();
  if (reportBuffer.Error() != 0)
    return Fail(std::string("cannot write the report to ") +
                (toStandardError ? "standard error: " : "standard output: ") +
                std::strerror(reportBuffer.Error()));
  return status;
}
