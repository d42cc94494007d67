#include "client/data/JSONArena.h"

#include <algorithm>
#include <bit>
#include <new>

namespace vorn {

namespace {

constexpr std::size_t kMinChunk = std::size_t(1) << 12;
constexpr std::size_t kMaxFirstChunk = std::size_t(1) << 26;
constexpr int kClasses = 48;
// Chunks kept per thread for the next documents.
constexpr std::size_t kCacheBytes = std::size_t(64) << 20;

// Freed chunks wait here, by size, for the next document of the thread: a
// chunk fresh from the system costs a page fault for every 4 KiB touched,
// more than reading the document into it.
struct ChunkCache {
    void* free[kClasses] = {};  // each chunk's first word links to the next
    std::size_t bytes = 0;

    ChunkCache() = default;
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;
    ~ChunkCache() {
        for (void*& head : free) {
            while (head) {
                void* next = *static_cast<void**>(head);
                ::operator delete(head);
                head = next;
            }
        }
    }
};

thread_local ChunkCache cache;

int ClassOf(std::size_t size) {
    return std::countr_zero(size);
}

void* TakeChunk(std::size_t size) {
    void*& head = cache.free[ClassOf(size)];
    if (!head) return ::operator new(size);
    void* chunk = head;
    head = *static_cast<void**>(chunk);
    cache.bytes -= size;
    return chunk;
}

void GiveChunk(void* chunk, std::size_t size) {
    if (cache.bytes + size > kCacheBytes) {
        ::operator delete(chunk);
        return;
    }
    void*& head = cache.free[ClassOf(size)];
    *static_cast<void**>(chunk) = head;
    head = chunk;
    cache.bytes += size;
}

}  // namespace

JSONArena* JSONArena::New(std::size_t textSize) {
    auto* arena = new JSONArena();
    // Nodes, containers and entries take about three times the compact
    // text of a typical document; the first chunk is sized for that.
    arena->nextChunk_ = std::bit_ceil(std::clamp(textSize * 3, kMinChunk, kMaxFirstChunk));
    return arena;
}

JSONArena::~JSONArena() {
    while (chunks_) {
        Chunk* next = chunks_->next;
        GiveChunk(chunks_, chunks_->size);
        chunks_ = next;
    }
}

void JSONArena::Grow(std::size_t bytes) {
    const std::size_t size = std::max(nextChunk_, std::bit_ceil(bytes + kHeader));
    nextChunk_ = size * 2;
    auto* chunk = static_cast<Chunk*>(TakeChunk(size));
    chunk->next = chunks_;
    chunk->size = size;
    chunks_ = chunk;
    at_ = reinterpret_cast<char*>(chunk) + kHeader;
    end_ = reinterpret_cast<char*>(chunk) + size;
}

void JSONArena::Destroy() noexcept {
    delete this;
}

}  // namespace vorn
