#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace vorn {

// The memory of one document read from text: its nodes, their containers and
// its compact text come from a few large chunks by bumping a pointer, and all
// of it goes back at once when the last block is returned. A document is tens
// of thousands of small pieces made together and mostly freed together: one
// malloc and free for each cost more than reading the text itself.
//
// A block returned early is not reused, so a document that is changed keeps
// at most the memory it was read with plus the growth of its containers; a
// handle to one node keeps the whole document's memory (as a slice of the
// document's text always did). Not thread-safe, as nodes are not.
class JSONArena {
  public:
    // An arena for a document of about `textSize` bytes, with one holder.
    static JSONArena* New(std::size_t textSize);

    JSONArena(const JSONArena&) = delete;
    JSONArena& operator=(const JSONArena&) = delete;

    // `bytes` bytes aligned to 16, and one more holder until Free().
    void* Allocate(std::size_t bytes) {
        ++holders_;
#if defined(__SANITIZE_ADDRESS__)
        // Sanitizer builds give every block its own allocation, so that the
        // address sanitizer still sees each node's lifetime.
        return ::operator new(bytes);
#else
        return Bump(bytes);
#endif
    }
    void Free([[maybe_unused]] void* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
        ::operator delete(block);
#endif
        Release();
    }
    void Release() noexcept {
        if (--holders_ == 0) Destroy();
    }

    // A place that will hold the address of a text kept by the arena; slices
    // of a text being written refer to it, as the text may still move.
    const char** NewTextSlot() {
        return new (Bump(sizeof(const char*))) const char*(nullptr);
    }
    // Keeps bytes until the arena goes.
    const char* Keep(std::unique_ptr<char[]> bytes) {
        texts_.push_back(std::move(bytes));
        return texts_.back().get();
    }

  private:
    struct Chunk {
        Chunk* next;
        std::size_t size;
    };
    static constexpr std::size_t kHeader = 16;

    JSONArena() = default;
    ~JSONArena();
    // Memory that lives as long as the arena (no holder of its own).
    void* Bump(std::size_t bytes) {
        bytes = (bytes + 15) & ~std::size_t(15);
        if (static_cast<std::size_t>(end_ - at_) < bytes) Grow(bytes);
        void* block = at_;
        at_ += bytes;
        return block;
    }
    [[gnu::noinline]] void Grow(std::size_t bytes);
    void Destroy() noexcept;

    char* at_ = nullptr;
    char* end_ = nullptr;
    Chunk* chunks_ = nullptr;
    std::size_t nextChunk_ = 0;
    std::size_t holders_ = 1;
    std::vector<std::unique_ptr<char[]>> texts_;
};

}  // namespace vorn
