/*
 * Builds a small fixed scene in code, with two views, and the two rounds of sticker changes played
 * on it. BuildCarScene has to run before CarRounds, which finds the reps by the names given there.
 * The closures that CarRounds returns keep a reference to the scene, so the scene must outlive the
 * rounds.
 */
#include "CarScene.h"

#include "KEL3DBagRep.h"
#include "KEL3DCustomRep.h"
#include "KELSurfacicRep.h"
#include "VisSGOccurrenceNode.h"

const char kCarSceneText[] =
    "car (KEL3DBagRep) of body, front-axle, rear-axle and dashboard; both\n"
    "axles (KEL3DBagRep) carry the one wheel (KELSurfacicRep), which thus occurs\n"
    "twice. Two views, each an observer with its own sticker handler; in the detail\n"
    "view the rear axle's node stops updates and reports them. Nodes are made on\n"
    "demand, where a feature must be placed.";

void BuildCarScene(DemoScene& scene) {
  KELRep* body = new KELSurfacicRep;
  KELRep* wheel = new KELSurfacicRep;
  KELRep* frontAxle = new KEL3DBagRep;
  KELRep* rearAxle = new KEL3DBagRep;
  KELRep* dashboard = new KEL3DCustomRep;
  KELRep* car = new KEL3DBagRep;
  frontAxle->AddChild(wheel);
  rearAxle->AddChild(wheel);
  for (KELRep* part : {body, frontAxle, rearAxle, dashboard}) car->AddChild(part);
  // RunRounds takes the first of the scene's reps as the root of the tree, so the car is added
  // ahead of its parts.
  scene.Add(car, "car");
  scene.Add(body, "body");
  scene.Add(frontAxle, "front-axle");
  scene.Add(rearAxle, "rear-axle");
  scene.Add(wheel, "wheel");
  scene.Add(dashboard, "dashboard");

  scene.AddView("main view", *car);
  VisSGObserver& detail = *scene.AddView("detail view", *car).observer;
  // Flags belong to a node, so the rear axle's node is made now instead of on demand. It is made
  // in the detail view alone; the main view gets no such stop.
  VisSGOccurrenceNode* rearAxleNode =
      detail.CreateNewNodeForRep(*detail.GetRootNode(), *rearAxle, nullptr);
  if (rearAxleNode)
    rearAxleNode->_StateFlags =
        VisSGOccurrenceNode::kDoNotDescend | VisSGOccurrenceNode::kNotifyOnUpdate;
}

std::vector<DemoRound> CarRounds(DemoScene& scene) {
  // The result is dereferenced unchecked: each name used below must have been added to the scene.
  auto rep = [&scene](const char* name) -> KELRep& { return *scene.Rep(name); };
  DemoRound first{"Stickers given, then the car notifies its observers",
                  [rep](DemoScene& s) {
                    s.SetObjectStickers(rep("car"), {"brand"});
                    s.SetObjectStickers(rep("body"), {"vin-plate"});
                    s.SetFaceStickers(rep("body"), 0, {"paint-red"});
                    s.SetFaceStickers(rep("body"), 2, {"racing-stripe"});
                    s.SetObjectStickers(rep("front-axle"), {"axle-tag"});
                    s.SetObjectStickers(rep("rear-axle"), {"axle-tag"});
                    s.SetObjectStickers(rep("wheel"), {"rim-logo"});
                    s.SetFaceStickers(rep("wheel"), 1, {"tyre-print"});
                    s.SetObjectStickers(rep("dashboard"), {"warning-label"});
                  },
                  {&rep("car")},
                  nullptr};
  DemoRound second{
      "Changes: the wheel gains valve-cap, the dashboard gains qr-code, the\n"
      "front axle loses all its stickers, the body keeps only its face stickers;\n"
      "each changed rep notifies its observers",
      [rep](DemoScene& s) {
        // The list is the complete new one: rim-logo is repeated so that only valve-cap is new.
        s.SetObjectStickers(rep("wheel"), {"rim-logo", "valve-cap"});
        s.SetObjectStickers(rep("dashboard"), {"warning-label", "qr-code"});
        s.ClearStickers(rep("front-axle"));
        // An empty object list leaves the body's stickers on faces 0 and 2 in place, unlike
        // ClearStickers on the front axle.
        s.SetObjectStickers(rep("body"), {});
      },
      {&rep("wheel"), &rep("dashboard"), &rep("front-axle"), &rep("body")},
      nullptr};
  return {first, second};
}
