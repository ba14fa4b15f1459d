#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CountingSticker.h"
#include "KELRbaStickerHandler.h"
#include "RecordingObserver.h"
#include "StickerRep.h"

// The names of counting stickers, "null" for a null element; nullopt for no list.
std::vector<std::string> StickerNames(const std::vector<KELBaseUnknown*>& elements);
std::optional<std::vector<std::string>> StickerNames(
    const std::optional<std::vector<KELBaseUnknown*>>& elements);

class VisSGOccurrenceNode;

// The sticker handler with its protected operations opened to tests.
class OpenStickerHandler : public KELRbaStickerHandler {
 public:
  using KELRbaStickerHandler::_CreateFeature;
  using KELRbaStickerHandler::UpdateFeature_Recurse;
};

// A scene for the sticker handler: counting stickers, named reps, one
// recording observer with the handler registered under feature id 6, and a
// shared log. At its destruction it destroys the observer and the reps, then
// checks that every component is gone and every sticker back to the pool's
// single reference.
class StickerScene {
 public:
  StickerScene();
  StickerScene(const StickerScene&) = delete;
  StickerScene& operator=(const StickerScene&) = delete;
  ~StickerScene();

  CountingSticker* Sticker(const std::string& name);
  // A rep the scene holds one reference on, with the children given.
  StickerRep* Rep(const std::string& name, std::initializer_list<KELRep*> children = {});
  RecordingObserver& Observe(KELRep* root);
  RecordingObserver& Observer() { return *_Observer; }
  // Tells the observer that the rep's stickers changed (feature id 6).
  void Update(KELRep* rep);
  // Materialises the rep's node under `father`.
  VisSGOccurrenceNode* Materialise(KELRep* rep, VisSGOccurrenceNode* father);
  // Destroys the observer (erasing its features) before the scene ends.
  void StopObserving() { _Observer.reset(); }

  // The feature's lists, or nullopt where it records none.
  static std::optional<std::vector<KELBaseUnknown*>> ObjectStickersAt(
      const VisSGOccurrenceNode* node);
  static std::optional<std::vector<KELBaseUnknown*>> FaceStickersAt(
      const VisSGOccurrenceNode* node);
  // GetStack of the node's feature.
  static std::vector<KELBaseUnknown*> StackAt(const VisSGOccurrenceNode* node);

  // Each sticker's references equal the places that hold it: the pool, the
  // reps' sticker sources and the features on the observer's nodes.
  void ExpectReferencesMatchHolders() const;

  std::vector<std::string> log;
  OpenStickerHandler handler;

 private:
  StickerPool _Pool;
  int _LiveAtStart;
  std::vector<CountingSticker*> _Stickers;
  std::vector<StickerRep*> _Reps;
  std::unique_ptr<RecordingObserver> _Observer;
};
