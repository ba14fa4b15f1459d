// The whole road of a sticker change, on an embedded scene: the host loads
// the sticker module at run time, gives reps stickers, asks a rep for
// KELIRbaObserverNotifier, calls NotifyObservers, and prints what each
// view's occurrence tree holds; then it changes stickers and shows what the
// next notification changed.

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "KELIRbaObserverNotifier.h"
#include "StickerModule.h"
#include "TreePrinter.h"
#include "TreeSnapshot.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: kel_rba_demo [--module <path>] [--dot <file>]\n"
         "  --module <path>  the sticker module to load (default: the one built with the demo)\n"
         "  --dot <file>     also write the final trees as Graphviz (\"-\": standard output)\n";
}

// What a component that changed the rep's stickers does: ask the rep for
// the notifier interface and tell its observers.
bool Notify(DemoScene& scene, const std::string& repName) {
  KELRep* rep = scene.Rep(repName);
  void* out = nullptr;
  rep->QueryInterface(IID_KELIRbaObserverNotifier, &out);
  auto* notifier = static_cast<KELIRbaObserverNotifier*>(out);
  if (!notifier) {
    std::cerr << "kel_rba_demo: " << repName << " (" << rep->IsA()
              << ") does not answer KELIRbaObserverNotifier\n";
    return false;
  }
  std::cout << "  " << repName << ": QueryInterface(IID_KELIRbaObserverNotifier) gave a "
            << notifier->IsA() << " tie standing for "
            << scene.NameOf(static_cast<KELRep*>(notifier->GetImpl(0))) << "; NotifyObservers()\n";
  notifier->NotifyObservers();
  notifier->Release();
  return true;
}

std::vector<ViewSnapshot> Snapshots(DemoScene& scene, const StickerModule& module) {
  std::vector<ViewSnapshot> snapshots;
  for (DemoScene::View& view : scene.Views())
    snapshots.push_back(TakeSnapshot(view, scene, module));
  return snapshots;
}

void PrintTrees(const std::vector<ViewSnapshot>& snapshots) {
  for (const ViewSnapshot& snapshot : snapshots) PrintTree(std::cout, snapshot);
}

int Run(const StickerModule& module, const std::string& dotFile) {
  DemoScene scene(module);
  if (!scene.Ready()) {
    std::cerr << "kel_rba_demo: the module could not make a sticker handler\n";
    return 1;
  }
  std::cout << "\nScene: car (KEL3DBagRep) of body, front-axle, rear-axle and dashboard; both\n"
               "axles (KEL3DBagRep) carry the one wheel (KELSurfacicRep), which thus occurs\n"
               "twice. Two views, each an observer with its own sticker handler; in the detail\n"
               "view the rear axle's node stops updates and reports them. Nodes are made on\n"
               "demand, where a feature must be placed.\n";
  std::cout << "\nInitial trees (objects / faces: the sticker feature's lists; stack: GetStack,\n"
               "nearest first; '-': no list):\n";
  PrintTrees(Snapshots(scene, module));

  std::cout << "\n== 1. Stickers given, then the car notifies its observers\n";
  scene.SetObjectStickers("car", {"brand"});
  scene.SetObjectStickers("body", {"vin-plate"});
  scene.SetFaceStickers("body", 0, {"paint-red"});
  scene.SetFaceStickers("body", 2, {"racing-stripe"});
  scene.SetObjectStickers("front-axle", {"axle-tag"});
  scene.SetObjectStickers("rear-axle", {"axle-tag"});
  scene.SetObjectStickers("wheel", {"rim-logo"});
  scene.SetFaceStickers("wheel", 1, {"tyre-print"});
  scene.SetObjectStickers("dashboard", {"warning-label"});
  if (!Notify(scene, "car")) return 1;
  const std::vector<ViewSnapshot> first = Snapshots(scene, module);
  PrintTrees(first);

  std::cout << "\n== 2. Changes: the wheel gains valve-cap, the dashboard gains qr-code, the\n"
               "front axle loses all its stickers, the body keeps only its face stickers;\n"
               "each changed rep notifies its observers\n";
  scene.SetObjectStickers("wheel", {"rim-logo", "valve-cap"});
  scene.SetObjectStickers("dashboard", {"warning-label", "qr-code"});
  scene.ClearStickers("front-axle");
  scene.DropObjectStickers("body");
  for (const char* rep : {"wheel", "dashboard", "front-axle", "body"})
    if (!Notify(scene, rep)) return 1;
  const std::vector<ViewSnapshot> second = Snapshots(scene, module);
  PrintTrees(second);
  std::cout << "\nWhat changed:\n";
  for (size_t v = 0; v < second.size(); ++v) PrintChanges(std::cout, first[v], second[v]);

  if (!dotFile.empty()) {
    if (dotFile == "-") {
      WriteDot(std::cout, second);
    } else {
      std::ofstream dot(dotFile);
      WriteDot(dot, second);
      if (!dot) {
        std::cerr << "kel_rba_demo: cannot write " << dotFile << "\n";
        return 1;
      }
      std::cout << "\nGraphviz written to " << dotFile << "\n";
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath = KEL_MODULE_FILE;
  std::string dotFile;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--module") == 0 && hasValue) {
      modulePath = argv[++i];
    } else if (std::strcmp(argv[i], "--dot") == 0 && hasValue) {
      dotFile = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      Usage(std::cout);
      return 0;
    } else {
      Usage(std::cerr);
      return 2;
    }
  }

  StickerModule module;
  std::string error;
  if (!module.Load(modulePath, error)) {
    std::cerr << "kel_rba_demo: the sticker module could not be loaded: " << error << "\n";
    return 1;
  }
  std::cout << "Loaded " << modulePath << "; HALVERIN_TOLV_INTERNAL_KELRbaObserver() answered 1\n";

  const int alive = KELLiveComponentCount();
  const int status = Run(module, dotFile);
  // Everything the demo made is gone; the module keeps its shared notifier.
  const int left = KELLiveComponentCount() - alive;
  std::cout << "\nTeardown: " << left
            << " component left alive, the module's shared notifier, which lives as long as the "
               "process\n";
  if (status == 0 && left != 1) {
    std::cerr << "kel_rba_demo: " << left << " components left alive, expected 1\n";
    return 1;
  }
  return status;
}
