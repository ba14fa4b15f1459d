#pragma once

// Growable array of untyped pointers at positions 1 to Size(). Up to four
// elements live inside the object, so a short list costs one allocation;
// longer ones take their elements' block from the runtime's kept blocks.
// The collection never touches what its pointers point to.
//
// Callers built against this header read only the count; every other
// operation is a call into the runtime, which alone knows the storage. A
// caller's `new` takes the object's size from the header it was built
// against: the size may change only together with that header, and stays
// small, since every list the walk makes and drops is one such object.
class KELRawCollPV {
 public:
  explicit KELRawCollPV(int initialCapacity = 0);
  // Same pointers, same order.
  KELRawCollPV(const KELRawCollPV& other);
  KELRawCollPV& operator=(const KELRawCollPV&) = delete;
  virtual ~KELRawCollPV();

  int Size() const { return _Count; }

  // Both return the new element count.
  int Append(void* element);
  int Append(const KELRawCollPV& other);

 private:
  // The typed list reads the elements.
  friend class KELListPtrKELBaseUnknown;

  // The walk's lists hold one to eight elements, nine in ten of them one to
  // four. Four keep the object at 56 bytes, a 64-byte block of the process
  // allocator; six took the next size up and made the walk slower at 1M for
  // half a percent fewer instructions. Longer lists take a kept block.
  static constexpr int kInlineCapacity = 4;

  // Moves the elements into a block of at least `capacity`, more than now.
  void GrowTo(int capacity);

  int _Count;
  int _Capacity;
  void** _Elements;  // _Inline, or a block of the runtime's list blocks
  void* _Inline[kInlineCapacity];
};
