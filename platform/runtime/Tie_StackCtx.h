#pragma once

class KELBaseUnknown;

// Binds an extension to one object for the length of a call: Run writes the
// object into the extension's implementation pointer (what its GetImpl(0)
// answers) and records the location and its old value; the context writes
// that value back when it goes out of scope. Contexts nest on one thread,
// inner ones ending first, so each call leaves the binding as it found it.
class Tie_StackCtx {
 public:
  Tie_StackCtx() : _Location(nullptr), _Previous(nullptr) {}
  Tie_StackCtx(const Tie_StackCtx&) = delete;
  Tie_StackCtx& operator=(const Tie_StackCtx&) = delete;
  ~Tie_StackCtx() {
    if (_Location) *_Location = _Previous;
  }

  // The extension to call, bound to `object`; null when there is none.
  KELBaseUnknown* Run(KELBaseUnknown* extension, KELBaseUnknown* object);

  KELBaseUnknown** _Location;
  KELBaseUnknown* _Previous;
};
