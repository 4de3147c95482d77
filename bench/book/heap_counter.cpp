/*
 * Replaces the program's operator new and delete and offers malloc-like functions that share one
 * count of bytes. Both routes allocate through AllocateOrNull, which stores the requested size
 * ahead of the returned pointer and raises the held and peak counts. Release steps back over that
 * header to subtract the same size, so a pointer from here must be freed here. A reset sets base
 * and peak to what is held, so the reported difference starts at zero.
 */
#include "heap_counter.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Each block carries its size in front, kept at the platform's maximal alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t held = 0;
std::size_t peak = 0;
std::size_t base = 0;

void* AllocateOrNull(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  held += size;
  if (held > peak) peak = held;
  return block + kHeader;
}

void* Allocate(std::size_t size) {
  void* pointer = AllocateOrNull(size);
  if (!pointer) throw std::bad_alloc();
  return pointer;
}

void Release(void* pointer) {
  if (!pointer) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  held -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* CountedMalloc(std::size_t size) {
  return AllocateOrNull(size);
}

void* CountedRealloc(void* pointer, std::size_t size) {
  if (!pointer) return AllocateOrNull(size);
  const std::size_t old = *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(pointer) - kHeader);
  // The old and new blocks are both held during the copy, so growing 100 bytes to 200 adds 200
  // before 100 comes off. On failure the old block stays valid, as with realloc.
  void* moved = AllocateOrNull(size);
  if (!moved) return nullptr;
  std::memcpy(moved, pointer, old < size ? old : size);
  Release(pointer);
  return moved;
}

void CountedFree(void* pointer) {
  Release(pointer);
}

void ResetHeapPeak() {
  base = held;
  peak = held;
}

std::size_t HeapPeakSinceReset() {
  return peak - base;
}

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}
