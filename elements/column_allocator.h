// SPDX-License-Identifier: GPL-3.0-or-later
// An allocator for the element set's big columns: a block of 2 MiB or more is mapped on its
// own, 2 MiB-aligned and advised onto 2 MiB pages, so that a million bodies first touch a
// few dozen pages instead of 30 000 (each a page fault that costs microseconds). Smaller
// blocks come from operator new. A mapped block is rounded up to whole 2 MiB pages: its
// last page may hold up to 2 MiB that no body uses. Where the kernel gives no 2 MiB pages,
// the block stays on 4 KiB ones, only slower.
#pragma once

#include <cstddef>
#include <new>

namespace elements {

namespace column_memory {
inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
void* Allocate(std::size_t bytes);                // never null: throws std::bad_alloc
void Deallocate(void* block, std::size_t bytes);  // bytes as given to Allocate
}  // namespace column_memory

template <class T>
struct ColumnAllocator {
  using value_type = T;
  ColumnAllocator() = default;
  template <class U>
  ColumnAllocator(const ColumnAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(column_memory::Allocate(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) { column_memory::Deallocate(block, n * sizeof(T)); }

  template <class U>
  bool operator==(const ColumnAllocator<U>&) const { return true; }
};

}  // namespace elements
