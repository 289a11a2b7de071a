#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "console/frame_table.h"

// Memory for the long arrays that a recording keeps for as long as it is
// loaded: its PCM bytes and its samples. Each block of 64 KB up to a huge
// page is cut from a chunk of 64 MB that lies on huge pages, right after the
// block before it, so that a list of recordings read from a file fills whole
// huge pages: one fault and one clearing each 2 MB instead of a fault each
// 4 KB, which is most of what reading a long list costs. A freed block's
// pages go back to the system at once, and a chunk is unmapped with its last
// block. Smaller blocks come from the heap, larger ones from whole huge
// pages of their own.
namespace bulk_memory {

inline constexpr std::size_t kPooledFrom = std::size_t{64} << 10;

void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes);

// How many chunks are mapped now; for tests.
std::size_t MappedChunks();

}  // namespace bulk_memory

template <class T>
struct BulkAllocator {
    using value_type = T;

    BulkAllocator() = default;
    template <class U>
    BulkAllocator(const BulkAllocator<U>&) {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < bulk_memory::kPooledFrom) return std::allocator<T>().allocate(count);
        if (bytes >= kHugePageBytes) return FrameAllocator<T>().allocate(count);
        return static_cast<T*>(bulk_memory::Allocate(bytes));
    }
    void deallocate(T* block, std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < bulk_memory::kPooledFrom) {
            std::allocator<T>().deallocate(block, count);
        } else if (bytes >= kHugePageBytes) {
            FrameAllocator<T>().deallocate(block, count);
        } else {
            bulk_memory::Free(block, bytes);
        }
    }
    // An element made without a value is left unset: these arrays are
    // sized to be filled at once (by a read, a decoding), and zeros written
    // first would double the cost of filling them.
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(at)) U;
        else
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const BulkAllocator&, const BulkAllocator&) { return true; }
};

template <class T>
using BulkVector = std::vector<T, BulkAllocator<T>>;

// An array in bulk memory equals an ordinary vector of the same values.
template <class T>
bool operator==(const BulkVector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
