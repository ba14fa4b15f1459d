// Replaces the global allocation functions of the program that links this:
// a single request above the cap fails with std::bad_alloc at once. Asset
// readers size their arrays from counts in the file; a file that claims
// billions of vertices then fails to import instead of taking the machine's
// memory. Every form is replaced, so that allocation and release always pair.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargestAllocation = std::size_t(2) << 30;  // 2 GiB

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
  if (size > kLargestAllocation) return nullptr;
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* storage = nullptr;
  return posix_memalign(&storage, alignment, size) == 0 ? storage : nullptr;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  for (;;) {
    if (void* storage = Allocate(size, alignment)) return storage;
    // Above the cap no handler can help.
    const std::new_handler handler = std::get_new_handler();
    if (size > kLargestAllocation || !handler) throw std::bad_alloc();
    handler();
  }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* storage) noexcept { std::free(storage); }
void operator delete[](void* storage) noexcept { std::free(storage); }
void operator delete(void* storage, std::size_t) noexcept { std::free(storage); }
void operator delete[](void* storage, std::size_t) noexcept { std::free(storage); }
void operator delete(void* storage, std::align_val_t) noexcept { std::free(storage); }
void operator delete[](void* storage, std::align_val_t) noexcept { std::free(storage); }
void operator delete(void* storage, std::size_t, std::align_val_t) noexcept { std::free(storage); }
void operator delete[](void* storage, std::size_t, std::align_val_t) noexcept {
  std::free(storage);
}
void operator delete(void* storage, const std::nothrow_t&) noexcept { std::free(storage); }
void operator delete[](void* storage, const std::nothrow_t&) noexcept { std::free(storage); }
void operator delete(void* storage, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(storage);
}
void operator delete[](void* storage, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(storage);
}
