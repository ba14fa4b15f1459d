// The whole road of a sticker change, on the embedded car or on a scene
// imported from an asset file: the host loads the sticker module, gives reps
// stickers, asks a rep for KELIRbaObserverNotifier, calls NotifyObservers,
// and prints what each view's occurrence tree holds; then it changes
// stickers and shows what the next notification changed.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CarScene.h"
#include "CommandLine.h"
#include "Counted.h"
#include "DemoReport.h"
#include "DemoRound.h"
#include "DemoScene.h"
#include "DotWriter.h"
#include "JsonReport.h"
#include "ModuleFile.h"
#include "OutputFile.h"
#include "ProgressLine.h"
#if KEL_HAVE_SCENE_IMPORT
#include "AssetScene.h"
#endif
#if KEL_HAVE_VIEWER
#include "HtmlPage.h"
#include "PageData.h"
#include "ViewerScript.h"
#endif

namespace {

constexpr char kName[] = "kel_rba_demo";

bool BuildScene(const DemoOptions& options, DemoScene& scene, std::vector<DemoRound>& rounds,
                std::string& description, RunFigures& figures, std::string& error) {
  if (options.scene.empty()) {
    BuildCarScene(scene);
    rounds = CarRounds(scene);
    description = kCarSceneText;
    return true;
  }
#if KEL_HAVE_SCENE_IMPORT
  AssetFacts facts;
  if (!BuildAssetScene({options.scene, options.stickers, options.verbosity}, scene, rounds, facts,
                       error))
    return false;
  description = facts.description;
  figures.importerWarnings = facts.importerWarnings;
  if (options.strict && facts.importerWarnings > 0) {
    error = options.scene + ": " + Counted(facts.importerWarnings, "remark", "remarks") +
            " of the importer, which --strict makes an error";
    return false;
  }
  return true;
#else
  (void)figures;
  (void)error;
  return false;  // ParseCommandLine refuses --scene in this build
#endif
}

// A closed pipe ends the run without a message: its reader wanted no more.
int Fail(const std::string& error, int reason = 0) {
  if (reason != EPIPE) Diagnose(error);
  return kBadInput;
}

// The page of the run, tree only: the scene's geometry is not kept.
std::string Page(const DemoOptions& options, const std::string& name,
                 const std::vector<DemoRound>& rounds, const RunFigures& figures) {
#if KEL_HAVE_VIEWER
  return HtmlPage(name, PageDataJson({name, options.stickers}, rounds, figures), "",
                  ViewerScript());
#else
  (void)options, (void)name, (void)rounds, (void)figures;
  return "";  // ParseCommandLine refuses --html in this build
#endif
}

int Run(const DemoOptions& options, std::ostream& report) {
  // Outputs are opened first: a path that cannot be written fails at once.
  OutputFile json, dot, html;
  std::string error;
  if ((options.json && !json.Open("-", error)) ||
      (!options.dot.empty() && !dot.Open(options.dot, error)) ||
      (!options.html.empty() && !html.Open(options.html, error)))
    return Fail(error);

  DemoScene scene;
  std::vector<DemoRound> rounds;
  std::string description;
  RunFigures figures;
  if (!BuildScene(options, scene, rounds, description, figures, error)) return Fail(error);
  report << "\nScene: " << description << "\n";
  const bool keepTrees = (options.json && options.trees) || !options.html.empty();
  if (!RunRounds(scene, rounds, TreeShowing{options.depth, keepTrees}, report, figures))
    return kBadInput;

  const std::string name = options.scene.empty() ? "the embedded car" : options.scene;
  PrintSummary(report, name, figures);
  if (options.json && !json.WriteAndClose(JsonReport(name, options.scene, figures,
                                                     JsonShape{options.trees, options.timings}),
                                          error))
    return Fail(error, json.Reason());
  if (!options.dot.empty()) {
    std::ostringstream graph;
    WriteDot(graph, figures.finalViews, options.dotCollapse);
    if (!dot.WriteAndClose(graph.str(), error)) return Fail(error, dot.Reason());
    if (options.dot != "-") report << "\nGraphviz written to " << options.dot << "\n";
  }
  if (!options.html.empty()) {
    if (!html.WriteAndClose(Page(options, name, rounds, figures), error))
      return Fail(error, html.Reason());
    if (options.html != "-") report << "\nPage written to " << options.html << "\n";
  }
  return kSuccess;
}

// Everything the demo made is gone; the module keeps its shared notifier.
int CheckTeardown(int alive, bool tell, std::ostream& report) {
  const int left = KELLiveComponentCount() - alive;
  if (tell)
    report << "\nTeardown: " << left
           << " component left alive, the module's shared notifier, which lives as long as the "
              "process\n";
  if (left == 1) return kSuccess;
  return Fail(std::to_string(left) + " components left alive, expected 1");
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe is a failed write, with its reason, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  DemoOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, options, error)) {
    if (!error.empty()) Diagnose(error);
    std::cerr << "Try '" << kName << " --help'.\n";
    return kBadUsage;
  }
  if (options.help || options.version) {
    options.help ? PrintUsage(std::cout) : PrintVersion(std::cout);
    std::cout.flush();
    return std::cout ? kSuccess : Fail("cannot write standard output", errno);
  }
  ProgressLine::Enable(options.verbosity != Verbosity::Quiet);
  const bool verbose = options.verbosity == Verbosity::Verbose;
  // Where standard output carries data, the report goes to standard error.
  const bool toStandardError = options.json || options.dot == "-" || options.html == "-";
  DescriptorBuffer reportBuffer(toStandardError ? STDERR_FILENO : STDOUT_FILENO);
  std::ostream report(&reportBuffer);

  const std::string module =
      options.module.empty() ? LinkedModuleFile() : ModuleFileFor(options.module);
  if (!LoadStickerModule(module, error))
    return Fail("the sticker module could not be loaded: " + error);
  if (verbose)
    report << "Loaded " << module << "; HALVERIN_TOLV_INTERNAL_KELRbaObserver() answered 1\n";

  const int alive = KELLiveComponentCount();
  int status = Run(options, report);
  if (status == kSuccess) status = CheckTeardown(alive, verbose, report);
  report.flush();
  if (reportBuffer.Error() != 0)
    return Fail(std::string("cannot write the report to ") +
                    (toStandardError ? "standard error: " : "standard output: ") +
                    std::strerror(reportBuffer.Error()),
                reportBuffer.Error());
  return status;
}
