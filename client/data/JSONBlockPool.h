#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "client/data/JSONArena.h"

namespace vorn {

// Small blocks for JSON nodes and their containers come from per-thread free
// lists carved out of large chunks. Documents are made of tens of thousands of
// small pieces that come and go together: reusing warm blocks is much cheaper
// than a general-purpose malloc and free for each. Freed blocks go to the list
// of the thread that frees them; chunks are kept for the life of the process.
class JSONBlockPool {
  public:
    static constexpr std::size_t kMaxBlock = 256;
    static constexpr std::size_t RoundUp(std::size_t size) {
        return (size + 15) & ~std::size_t(15);
    }

    // A block of `size` bytes: a multiple of 16, at most kMaxBlock.
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
};

// An allocator drawing small requests from JSONBlockPool and larger ones from
// operator new, or every request from a document's arena when given one; for
// std::allocate_shared and for containers. A container copied from one that
// lives in an arena gets the pool: copies never pin another document.
template <class T>
struct JSONPoolAllocator {
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    JSONPoolAllocator() noexcept = default;
    explicit JSONPoolAllocator(JSONArena* arena) noexcept : arena(arena) {}
    template <class U>
    JSONPoolAllocator(const JSONPoolAllocator<U>& other) noexcept : arena(other.arena) {}

    T* allocate(std::size_t n) {
        if (arena) return static_cast<T*>(arena->Allocate(n * sizeof(T)));
        if (Pooled(n)) return static_cast<T*>(JSONBlockPool::Allocate(Bytes(n)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (arena) {
            arena->Free(p);
        } else if (Pooled(n)) {
            JSONBlockPool::Free(p, Bytes(n));
        } else {
            ::operator delete(p);
        }
    }
    JSONPoolAllocator select_on_container_copy_construction() const noexcept { return {}; }

    template <class U>
    bool operator==(const JSONPoolAllocator<U>& other) const noexcept {
        return arena == other.arena;
    }

    JSONArena* arena = nullptr;

  private:
    static_assert(alignof(T) <= 16);
    static constexpr std::size_t Bytes(std::size_t n) {
        return JSONBlockPool::RoundUp(n * sizeof(T));
    }
    static constexpr bool Pooled(std::size_t n) {
        return alignof(T) <= 8 && n > 0 && n <= JSONBlockPool::kMaxBlock / sizeof(T) &&
               Bytes(n) <= JSONBlockPool::kMaxBlock;
    }
};

}  // namespace vorn
