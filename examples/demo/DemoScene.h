#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DemoSticker.h"
#include "KELRbaStickerHandler.h"
#include "KELRep.h"
#include "VisSGObserver.h"

// A scene the demo shows: named reps, the views that show them (each an
// observer with its own sticker handler), and the stickers, made on first
// use by name.
//
// The scene holds one reference on every rep and every sticker; at its end
// it destroys the views (erasing their features), then drops those.
class DemoScene {
 public:
  struct View {
    std::string name;
    std::unique_ptr<KELRbaStickerHandler> handler;
    std::unique_ptr<VisSGObserver> observer;
  };

  DemoScene() = default;
  DemoScene(const DemoScene&) = delete;
  DemoScene& operator=(const DemoScene&) = delete;
  ~DemoScene();

  // Takes over the caller's reference on `rep`. Reps are added fathers first.
  KELRep* Add(KELRep* rep, std::string name);
  // A view of everything below `root`, with a new sticker handler.
  View& AddView(std::string name, KELRep& root);

  // The first rep added under `name`, or null.
  KELRep* Rep(const std::string& name) const;
  const std::string& NameOf(const KELRep* rep) const;
  // Every rep, fathers before their children.
  const std::vector<KELRep*>& Reps() const { return _Reps; }
  std::vector<View>& Views() { return _Views; }

  // What a rep hands out through its rendering-data interfaces from now on:
  // the named stickers, or, for no name, no list at all.
  void SetObjectStickers(KELRep& rep, const std::vector<std::string>& stickers);
  void SetFaceStickers(KELRep& rep, int face, const std::vector<std::string>& stickers);
  // The rep hands out nothing at all any more.
  void ClearStickers(KELRep& rep) { rep.GetStickerSource().Clear(); }

 private:
  DemoSticker* Sticker(const std::string& name);
  // The named stickers, made on first use, in a list that holds no references.
  std::unique_ptr<KELListPtrKELBaseUnknown> ListOf(const std::vector<std::string>& stickers);

  std::vector<KELRep*> _Reps;
  std::unordered_map<const KELRep*, std::string> _Names;
  std::unordered_map<std::string, KELRep*> _RepsByName;
  std::map<std::string, DemoSticker*> _Stickers;
  std::vector<View> _Views;
};
