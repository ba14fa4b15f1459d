#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "KEL3DBagRep.h"

// A rep with a name that logs, in order, the calls through which it is asked
// for its stickers, while it is given a log: the interface queries, the three
// rendering-data operations and every Release.
class StickerRep : public KEL3DBagRep {
 public:
  explicit StickerRep(std::string name) : _Name(std::move(name)) {}

  const std::string& Name() const { return _Name; }
  void SetLog(std::vector<std::string>* log) { _Log = log; }

  // Shortcuts for the sticker source; each list is handed out with one
  // reference per non-null element.
  void GiveObjectStickers(std::initializer_list<KELBaseUnknown*> stickers);
  void GiveFaceStickers(int face, std::initializer_list<KELBaseUnknown*> stickers);

  using KEL3DBagRep::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  KELULong Release() override;
  HRESULT GetObjectStickers(KELListPtrKELBaseUnknown** stickers) override;
  HRESULT GetFaceCount(int* count) override;
  HRESULT GetStickersOfFace(int face, KELListPtrKELBaseUnknown** stickers) override;

 protected:
  ~StickerRep() override = default;

 private:
  void Log(const std::string& call) const;

  std::string _Name;
  std::vector<std::string>* _Log = nullptr;
};

// The name of a StickerRep, or "?" for any other rep.
std::string NameOf(KELRep& rep);
