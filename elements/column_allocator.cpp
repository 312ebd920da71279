// SPDX-License-Identifier: GPL-3.0-or-later
#include "column_allocator.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define VELMORAN_MAPS_COLUMNS 1
#endif

#include <cstdint>

namespace elements::column_memory {
namespace {

constexpr std::size_t RoundedUp(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

}  // namespace

void* Allocate(std::size_t bytes) {
#ifdef VELMORAN_MAPS_COLUMNS
  if (bytes >= kHugePageBytes) {
    const std::size_t size = RoundedUp(bytes);
    if (size < bytes || size + kHugePageBytes < size) throw std::bad_alloc();
    // One huge page more than needed, and the ends cut off, leaves a 2 MiB-aligned block.
    void* const mapped = ::mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t start = std::uintptr_t(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~std::uintptr_t(kHugePageBytes - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + kHugePageBytes;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // refused: 4 KiB pages, only slower
#endif
    return reinterpret_cast<void*>(aligned);
  }
#endif
  return ::operator new(bytes);
}

void Deallocate(void* block, std::size_t bytes) {
#ifdef VELMORAN_MAPS_COLUMNS
  if (bytes >= kHugePageBytes) {
    ::munmap(block, RoundedUp(bytes));
    return;
  }
#endif
  ::operator delete(block);
}

}  // namespace elements::column_memory
