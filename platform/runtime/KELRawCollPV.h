#pragma once

// Growable array of untyped pointers at positions 1 to Size(). Up to four
// elements live inside the object, so a short list costs one allocation.
// The collection never touches what its pointers point to.
//
// Callers built against this header read only the count; every other
// operation is a call into the runtime, which alone knows the storage.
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

  static constexpr int kInlineCapacity = 4;

  void Reserve(int capacity);

  int _Count;
  int _Capacity;
  void** _Elements;
  void* _Inline[kInlineCapacity];
};
