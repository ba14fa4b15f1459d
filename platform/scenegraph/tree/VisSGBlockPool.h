#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Blocks for objects of one type, at addresses that stay put: the occurrence
// tree addresses its records by pointer. Blocks come from chunks that grow
// up to kLargestChunk blocks and are freed with the pool; a released block
// is reused before a new chunk is made. The pool constructs and destroys
// nothing: the caller does, in the block.
template <typename T>
class VisSGBlockPool {
 public:
  VisSGBlockPool() = default;
  VisSGBlockPool(const VisSGBlockPool&) = delete;
  VisSGBlockPool& operator=(const VisSGBlockPool&) = delete;
  ~VisSGBlockPool() {
    for (Block* chunk : _Chunks) ::operator delete(chunk);
  }

  // Storage for one T; a failed allocation changes nothing.
  void* Acquire() {
    if (!_Free) Grow();
    Block* block = _Free;
    _Free = block->_NextFree;
    ++_InUse;
    return block;
  }
  void Release(void* storage) noexcept {
    Free(static_cast<Block*>(storage));
    --_InUse;
  }
  // Blocks acquired and not released.
  std::size_t InUse() const { return _InUse; }

 private:
  union Block {
    Block* _NextFree;
    alignas(T) unsigned char _Storage[sizeof(T)];
  };
  static constexpr std::size_t kSmallestChunk = 16;

  void Free(Block* block) noexcept {
    block->_NextFree = _Free;
    _Free = block;
  }
  static constexpr std::size_t kLargestChunk = 4096;

  void Grow() {
    _Chunks.reserve(_Chunks.size() + 1);
    const std::size_t blocks = _ChunkBlocks;
    Block* chunk = static_cast<Block*>(::operator new(blocks * sizeof(Block)));
    _Chunks.push_back(chunk);
    for (std::size_t at = blocks; at-- > 0;) Free(&chunk[at]);
    if (_ChunkBlocks < kLargestChunk) _ChunkBlocks *= 2;
  }

  Block* _Free = nullptr;
  std::size_t _InUse = 0;
  std::size_t _ChunkBlocks = kSmallestChunk;
  std::vector<Block*> _Chunks;
};
