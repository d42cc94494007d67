#include "client/data/JSONBlockPool.h"

#include <mutex>
#include <vector>

namespace vorn {

// Sanitizer builds take every block from operator new, so that the address
// sanitizer still sees each node's lifetime.
#if defined(__SANITIZE_ADDRESS__)

void* JSONBlockPool::Allocate(std::size_t size) {
    return ::operator new(size);
}

void JSONBlockPool::Free(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

#else

namespace {

constexpr std::size_t kClasses = JSONBlockPool::kMaxBlock / 8;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Chunks are never released: blocks of any thread may still live in them.
// The list only keeps them reachable for leak checkers.
void* NewChunk() {
    static std::mutex mutex;
    static std::vector<void*>* chunks = new std::vector<void*>();
    void* chunk = ::operator new(kChunkBytes);
    const std::lock_guard<std::mutex> lock(mutex);
    chunks->push_back(chunk);
    return chunk;
}

struct ThreadPools {
    FreeBlock* free[kClasses] = {};
};

thread_local ThreadPools pools;

}  // namespace

void* JSONBlockPool::Allocate(std::size_t size) {
    FreeBlock*& head = pools.free[size / 8 - 1];
    if (!head) {
        char* chunk = static_cast<char*>(NewChunk());
        for (std::size_t at = 0; at + size <= kChunkBytes; at += size) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + at);
            b->next = head;
            head = b;
        }
    }
    FreeBlock* b = head;
    head = b->next;
    // The block after this one is cold by the time it is wanted: fetch it
    // now, while this one is being filled.
    if (head) __builtin_prefetch(head, 1);
    return b;
}

void JSONBlockPool::Free(void* block, std::size_t size) noexcept {
    FreeBlock*& head = pools.free[size / 8 - 1];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = head;
    head = b;
}

#endif

}  // namespace vorn
