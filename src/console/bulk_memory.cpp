#include "console/bulk_memory.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace bulk_memory {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kChunkBytes = std::size_t{64} << 20;
// Blocks start a page apart from the chunk's start, where its count lies.
constexpr std::size_t kFirstBlock = kPage;
// Under AddressSanitizer a poisoned page follows each block, so that
// running past a block's end is caught rather than read from the next one.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kGuard = kPage;
#else
constexpr std::size_t kGuard = 0;
#endif

struct Chunk {
    std::size_t liveBlocks = 0;
    std::size_t next = kFirstBlock;  // where the next block starts
};

std::mutex mutex;
Chunk* current = nullptr;  // the chunk new blocks are cut from
std::size_t mappedChunks = 0;

std::size_t PageRounded(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// A chunk aligned to its size, so that a block's chunk is its address with
// the low bits cleared.
Chunk* MapChunk() {
    void* area =
        mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
    if (aligned > start) munmap(area, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + kChunkBytes), start + kChunkBytes - aligned);
    void* chunk = reinterpret_cast<void*>(aligned);
    madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
    ++mappedChunks;
    return new (chunk) Chunk;
}

Chunk* ChunkOf(void* block) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) / kChunkBytes *
                                    kChunkBytes);
}

}  // namespace

void* Allocate(std::size_t bytes) {
    const std::size_t span = PageRounded(bytes) + kGuard;
    std::lock_guard lock(mutex);
    // The chunk left behind is unmapped with its last block.
    if (current == nullptr || current->next + span > kChunkBytes) current = MapChunk();
    char* block = reinterpret_cast<char*>(current) + current->next;
    current->next += span;
    ++current->liveBlocks;
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    ASAN_POISON_MEMORY_REGION(block + bytes, span - bytes);
    return block;
}

void Free(void* block, std::size_t bytes) {
    const std::size_t span = PageRounded(bytes) + kGuard;
    // The block's pages are its own: they go back before it is counted free.
    madvise(block, PageRounded(bytes), MADV_DONTNEED);
    ASAN_POISON_MEMORY_REGION(block, span);
    Chunk* chunk = ChunkOf(block);
    std::lock_guard lock(mutex);
    if (--chunk->liveBlocks > 0) return;
    // Even the chunk in use goes: the huge pages that its freed blocks
    // shared are split into small ones for good, and the next blocks are
    // better cut from whole huge pages of a new chunk.
    if (chunk == current) current = nullptr;
    // The addresses go back to the system clean: whatever is mapped there
    // next is not the freed blocks.
    ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
    munmap(chunk, kChunkBytes);
    --mappedChunks;
}

std::size_t MappedChunks() {
    std::lock_guard lock(mutex);
    return mappedChunks;
}

}  // namespace bulk_memory
