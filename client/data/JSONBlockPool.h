#pragma once

#include <cstddef>
#include <new>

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
// operator new; for std::allocate_shared and for containers.
template <class T>
struct JSONPoolAllocator {
    using value_type = T;

    JSONPoolAllocator() noexcept = default;
    template <class U>
    JSONPoolAllocator(const JSONPoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (Pooled(n)) return static_cast<T*>(JSONBlockPool::Allocate(Bytes(n)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (Pooled(n)) {
            JSONBlockPool::Free(p, Bytes(n));
        } else {
            ::operator delete(p);
        }
    }

    template <class U>
    bool operator==(const JSONPoolAllocator<U>&) const noexcept {
        return true;
    }

  private:
    static constexpr std::size_t Bytes(std::size_t n) {
        return JSONBlockPool::RoundUp(n * sizeof(T));
    }
    static constexpr bool Pooled(std::size_t n) {
        return alignof(T) <= 8 && n > 0 && n <= JSONBlockPool::kMaxBlock / sizeof(T) &&
               Bytes(n) <= JSONBlockPool::kMaxBlock;
    }
};
