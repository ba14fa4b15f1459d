#pragma once

// Marks the time that the scene graph spends calling out: a walk that an
// observer runs, and a handler's notification or erasure. Edits of the rep
// tree are out of contract then; reps refuse them while any scope is open.
// A plain counter: the scene graph runs on one thread.
class VisSGCallbackScope {
 public:
  VisSGCallbackScope() { ++_Open; }
  VisSGCallbackScope(const VisSGCallbackScope&) = delete;
  VisSGCallbackScope& operator=(const VisSGCallbackScope&) = delete;
  ~VisSGCallbackScope() { --_Open; }

  static bool AnyOpen() { return _Open > 0; }

 private:
  static int _Open;
};
