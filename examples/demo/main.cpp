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
#if KEL_HAVE_GLB
#include "AssetGeometry.h"
#include "GlbExport.h"
#endif
#if KEL_HAVE_VIEWER
#include "HtmlPage.h"
#include "PageData.h"
#include "ViewerScript.h"
#endif

class AssetGeometry;

namespace {

constexpr char kName[] = "kel_rba_demo";

bool BuildScene(const DemoOptions& options, DemoScene& scene, std::vector<DemoRound>& rounds,
                std::string& description, RunFigures& figures, AssetGeometry* geometry,
                std::string& error) {
  if (options.scene.empty()) {
    BuildCarScene(scene);
    rounds = CarRounds(scene);
    description = kCarSceneText;
    return true;
  }
#if KEL_HAVE_SCENE_IMPORT
  AssetFacts facts;
  if (!BuildAssetScene({options.scene, options.stickers, options.verbosity, geometry}, scene,
                       rounds, facts, error))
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
  (void)geometry;
  (void)error;
  return false;  // ParseCommandLine refuses --scene in this build
#endif
}

// A closed pipe ends the run without a message: its reader wanted no more.
int Fail(const std::string& error, int reason = 0) {
  if (reason != EPIPE) Diagnose(error);
  return kBadInput;
}

#if KEL_HAVE_GLB
// The first view as the last round left it, as binary glTF; empty, with the
// reason in `error`, when the scene cannot be exported.
std::string GlbOf(const DemoOptions& options, DemoScene& scene,
                  const std::vector<DemoRound>& rounds, const RunFigures& figures,
                  const AssetGeometry* geometry, bool colour, std::string& error) {
  const GlbInput input{scene,
                       figures.finalViews.front(),
                       geometry,
                       options.scene,
                       options.stickers,
                       rounds.empty() ? "" : rounds.back().title,
                       static_cast<long>(rounds.size())};
  std::string bytes;
  if (!WriteGlb(input, GlbOptions{colour}, bytes, error))
    error =
        (options.scene.empty() ? "the embedded car" : options.scene) + ": cannot export: " + error;
  return bytes;
}

int WriteGlbFile(const DemoOptions& options, DemoScene& scene, const std::vector<DemoRound>& rounds,
                 const RunFigures& figures, const AssetGeometry& geometry, OutputFile& file,
                 std::ostream& report) {
  std::string error;
  const std::string bytes =
      GlbOf(options, scene, rounds, figures, options.scene.empty() ? nullptr : &geometry,
            options.glbColour, error);
  if (bytes.empty()) return Fail(error);
  if (!file.WriteAndClose(bytes, error)) return Fail(error, file.Reason());
  report << "\nglTF written to " << options.glb << "\n";
  return kSuccess;
}
#endif

#if KEL_HAVE_VIEWER
// The page of the run: the 3D view of the glb of an imported scene, which
// the page colours itself; a tree-only page for the embedded car, which has
// no geometry.
int WritePage(const DemoOptions& options, const std::string& name, DemoScene& scene,
              const std::vector<DemoRound>& rounds, const RunFigures& figures,
              const AssetGeometry* geometry, OutputFile& file, std::ostream& report) {
  std::string glb, error;
#if KEL_HAVE_GLB
  if (!options.scene.empty()) {
    glb = GlbOf(options, scene, rounds, figures, geometry, false, error);
    if (glb.empty()) return Fail(error);
  }
#else
  (void)scene, (void)geometry;
#endif
  const std::string page =
      HtmlPage(name, PageDataJson({name, options.stickers}, rounds, figures), glb, ViewerScript());
  if (!file.WriteAndClose(page, error)) return Fail(error, file.Reason());
  if (options.html != "-") report << "\nPage written to " << options.html << "\n";
  return kSuccess;
}
#endif

int Run(const DemoOptions& options, std::ostream& report) {
  // Outputs are opened first: a path that cannot be written fails at once.
  OutputFile json, dot, glb, html;
  std::string error;
  if ((options.json && !json.Open("-", error)) ||
      (!options.dot.empty() && !dot.Open(options.dot, error)) ||
      (!options.glb.empty() && !glb.Open(options.glb, error)) ||
      (!options.html.empty() && !html.Open(options.html, error)))
    return Fail(error);

  DemoScene scene;
  std::vector<DemoRound> rounds;
  std::string description;
  RunFigures figures;
#if KEL_HAVE_GLB
  AssetGeometry geometry;
  AssetGeometry* keptGeometry = options.glb.empty() && options.html.empty() ? nullptr : &geometry;
#else
  AssetGeometry* keptGeometry = nullptr;
#endif
  if (!BuildScene(options, scene, rounds, description, figures, keptGeometry, error))
    return Fail(error);
  report << "\nScene: " << description << "\n";
  const bool keepTrees = (options.json && options.trees) || !options.html.empty();
  if (!RunRounds(scene, rounds, TreeShowing{options.depth, keepTrees, !options.html.empty()},
                 report, figures))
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
#if KEL_HAVE_GLB
  if (!options.glb.empty()) {
    const int status = WriteGlbFile(options, scene, rounds, figures, geometry, glb, report);
    if (status != kSuccess) return status;
  }
#endif
#if KEL_HAVE_VIEWER
  if (!options.html.empty())
    return WritePage(options, name, scene, rounds, figures, keptGeometry, html, report);
#endif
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
