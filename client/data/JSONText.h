#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {

// The cached JSON text of a node: either its own string, or a slice of its
// document's compact text. Reading a document writes its compact text once;
// every node's text is a piece of it, and only the nodes somebody asks for
// (or changes) get a string of their own. The document's text belongs to the
// arena the node lives in, so a slice is valid as long as its node is.
//
// Nodes are many, and every byte of them counts when a document is read: the
// two forms share 16 bytes, told apart by the low bit of the first word (a
// string of its own is kept out of line).
class JSONText {
  public:
    JSONText() noexcept = default;
    JSONText(const JSONText&) = delete;
    JSONText& operator=(const JSONText&) = delete;
    ~JSONText() { delete Owned(); }

    void Assign(std::string text) {
        if (std::string* owned = Owned()) {
            *owned = std::move(text);
        } else {
            SetOwned(new std::string(std::move(text)));
        }
    }
    void Assign(const char* text, std::size_t length) {
        if (std::string* owned = Owned()) {
            owned->assign(text, length);
        } else {
            SetOwned(new std::string(text, length));
        }
    }
    // A slice of the text whose address `*base` holds (once it is written);
    // slices must lie within its first 4 GiB.
    void AssignSlice(const char* const* base, std::size_t offset, std::size_t length) {
        delete Owned();
        word_ = reinterpret_cast<std::uintptr_t>(base) | kSlice;
        offset_ = static_cast<std::uint32_t>(offset);
        length_ = static_cast<std::uint32_t>(length);
    }

    std::string_view View() const {
        if (word_ & kSlice) return {*Base() + offset_, length_};
        if (word_ == 0) return {};
        return *Owned();
    }
    // Makes the text a string of its own on first use.
    const std::string& Str() const {
        if (word_ & kSlice) {
            SetOwned(new std::string(*Base() + offset_, length_));
        } else if (word_ == 0) {
            SetOwned(new std::string());
        }
        return *Owned();
    }

  private:
    static constexpr std::uintptr_t kSlice = 1;

    std::string* Owned() const {
        return word_ & kSlice ? nullptr : reinterpret_cast<std::string*>(word_);
    }
    const char* const* Base() const {
        return reinterpret_cast<const char* const*>(word_ & ~kSlice);
    }
    void SetOwned(std::string* owned) const {
        word_ = reinterpret_cast<std::uintptr_t>(owned);
        offset_ = length_ = 0;
    }

    // A std::string* of its own, null for the empty text, or a slice's base
    // with the low bit set.
    mutable std::uintptr_t word_ = 0;
    mutable std::uint32_t offset_ = 0;
    mutable std::uint32_t length_ = 0;
};

}  // namespace vorn
