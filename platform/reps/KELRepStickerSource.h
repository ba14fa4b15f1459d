#pragma once

#include <vector>

class KELBaseUnknown;
class KELListPtrKELBaseUnknown;

// What a rep hands out through its rendering-data interfaces, set up by
// whoever builds the scene. The source keeps copies of the lists it is given,
// with one reference per non-null element, and hands out new copies, each
// with references of its own for the receiver.
class KELRepStickerSource {
 public:
  KELRepStickerSource() = default;
  KELRepStickerSource(const KELRepStickerSource&) = delete;
  KELRepStickerSource& operator=(const KELRepStickerSource&) = delete;
  ~KELRepStickerSource();

  // Answers KELIRdgObject from now on, handing out a copy of `stickers`, or
  // no list when it is null.
  void SetObjectStickers(const KELListPtrKELBaseUnknown* stickers);
  // Answers KELIRdgGeometry from now on, with `count` faces (zero or
  // negative: no face is asked for).
  void SetFaceCount(int count);
  // Answers KELIRdgGeometry from now on; face `face` hands out a copy of
  // `stickers`, or no list when it is null. Raises the face count to at
  // least `face` + 1. A negative face is ignored.
  void SetFaceStickers(int face, KELListPtrKELBaseUnknown* stickers);
  // Answers neither interface and drops every list.
  void Clear();

  bool AnswersObject() const { return _AnswersObject; }
  bool AnswersGeometry() const { return _AnswersGeometry; }

  // How many elements of the recorded lists are `sticker`: the references
  // the source holds on it.
  int Holds(const KELBaseUnknown* sticker) const;

  KELListPtrKELBaseUnknown* HandOutObjectStickers() const;
  int FaceCount() const { return _FaceCount; }
  // False outside 0 to count - 1. A mesh's faces past the recorded ones (most
  // of them) fail the first test, one compare; a negative face fails it too.
  bool HasFaceList(int face) const {
    return static_cast<unsigned>(face) < _ListedFaces && _Faces[face]._HasList;
  }
  // Null where HasFaceList is false.
  KELListPtrKELBaseUnknown* HandOutFaceStickers(int face) const;

 private:
  // A face's elements are _FaceElements[previous face's _End, _End).
  // Four bytes a face: a source may have many faces.
  struct FaceRange {
    int _End : 31;
    unsigned _HasList : 1;
  };

  bool _AnswersObject = false;
  bool _AnswersGeometry = false;
  int _FaceCount = 0;
  // The faces that may have a list: those recorded, below the face count.
  unsigned _ListedFaces = 0;
  KELListPtrKELBaseUnknown* _ObjectStickers = nullptr;
  // Every face's list, one after the other in face order: one block for all
  // faces instead of a heap list each.
  std::vector<KELBaseUnknown*> _FaceElements;
  std::vector<FaceRange> _Faces;  // by face

  void CountListedFaces();
};
