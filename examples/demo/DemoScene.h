#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DemoSticker.h"
#include "KELListPtrKELBaseUnknown.h"
#include "KELRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceFeatureGenericHandler.h"

class StickerModule;

// The demo's embedded scene: a car (an assembly, KEL3DBagRep) of a body and
// a wheel (KELSurfacicRep, with faces), the wheel used on two axles so that
// it has two occurrences, and a dashboard (KEL3DCustomRep). Two views show
// it, each an observer with its own sticker handler from the module; in the
// detail view the rear axle's node is flagged to stop updates there and to
// report them.
//
// The scene holds one reference on every rep and every sticker; at its end
// it destroys the views (erasing their features), then drops those.
class DemoScene {
 public:
  struct View {
    std::string name;
    std::unique_ptr<VisSGOccurrenceFeatureGenericHandler> handler;
    std::unique_ptr<VisSGObserver> observer;
  };

  explicit DemoScene(const StickerModule& module);
  DemoScene(const DemoScene&) = delete;
  DemoScene& operator=(const DemoScene&) = delete;
  ~DemoScene();

  // False when a view's handler could not be made.
  bool Ready() const { return _Ready; }

  KELRep* Rep(const std::string& name) const;
  const std::string& NameOf(const KELRep* rep) const;
  // Every rep, fathers before their children.
  const std::vector<KELRep*>& Reps() const { return _Reps; }
  std::vector<View>& Views() { return _Views; }

  // What a rep hands out through its rendering-data interfaces from now on.
  void SetObjectStickers(const std::string& rep, std::initializer_list<const char*> stickers);
  void SetFaceStickers(const std::string& rep, int face,
                       std::initializer_list<const char*> stickers);
  // The rep hands out no object-sticker list any more; its faces stay.
  void DropObjectStickers(const std::string& rep);
  // The rep hands out nothing at all any more.
  void ClearStickers(const std::string& rep);

 private:
  KELRep* Add(KELRep* rep, const std::string& name, std::initializer_list<const char*> children);
  DemoSticker* Sticker(const std::string& name);
  // The named stickers, made on first use, in a list that holds no references.
  std::unique_ptr<KELListPtrKELBaseUnknown> ListOf(std::initializer_list<const char*> stickers);

  std::vector<KELRep*> _Reps;
  std::map<std::string, KELRep*> _RepsByName;
  std::map<std::string, DemoSticker*> _Stickers;
  std::vector<View> _Views;
  bool _Ready = true;
};
