#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The compact text of a whole document, shared by the nodes whose texts are
// slices of it and freed with the last of them.
class JSONSharedText {
  public:
    static JSONSharedText* New() { return new JSONSharedText(); }  // one reference

    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // The text is set once, when the whole document has been written.
    void Set(std::unique_ptr<char[]> bytes, std::size_t size) {
        bytes_ = std::move(bytes);
        size_ = size;
    }

    void Retain() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

  private:
    JSONSharedText() = default;
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::atomic<std::uint32_t> refs_{1};
};

// The cached JSON text of a node: either its own string, or a slice of its
// document's shared text. Reading a document writes its compact text once;
// every node's text is a piece of it, and only the nodes somebody asks for
// (or changes) get a string of their own. The two forms share storage: nodes
// are many, and every byte of them counts when a document is read.
class JSONText {
  public:
    JSONText() { new (&owned_) std::string(); }
    JSONText(const JSONText&) = delete;
    JSONText& operator=(const JSONText&) = delete;
    ~JSONText() { Clear(); }

    void Assign(std::string text) {
        if (isSlice_) {
            Clear();
            new (&owned_) std::string(std::move(text));
        } else {
            owned_ = std::move(text);
        }
    }
    void Assign(const char* text, std::size_t length) {
        if (isSlice_) {
            Clear();
            new (&owned_) std::string(text, length);
        } else {
            owned_.assign(text, length);
        }
    }
    // Slices must lie within the first 4 GiB of the shared text.
    void AssignSlice(JSONSharedText* shared, std::size_t offset, std::size_t length) {
        shared->Retain();
        Clear();
        slice_ = {shared, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)};
        isSlice_ = true;
    }

    std::string_view View() const {
        return isSlice_ ? std::string_view(slice_.shared->data() + slice_.offset, slice_.length)
                        : std::string_view(owned_);
    }
    // Makes the text a string of its own on first use.
    const std::string& Str() const {
        if (isSlice_) {
            const Slice slice = slice_;
            new (&owned_) std::string(slice.shared->data() + slice.offset, slice.length);
            isSlice_ = false;
            slice.shared->Release();
        }
        return owned_;
    }

  private:
    struct Slice {
        JSONSharedText* shared;
        std::uint32_t offset;
        std::uint32_t length;
    };

    // Leaves the storage holding nothing (neither form constructed).
    void Clear() noexcept {
        if (isSlice_) {
            slice_.shared->Release();
            isSlice_ = false;
        } else {
            owned_.~basic_string();
        }
    }

    union {
        mutable std::string owned_;
        Slice slice_;
    };
    mutable bool isSlice_ = false;
};
