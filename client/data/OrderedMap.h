#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/data/JSONBlockPool.h"

namespace vorn {

// A map from string keys to values that keeps the order in which keys were
// first inserted. Entries live in one vector (iteration is a plain vector
// walk); once the map grows past a handful of keys, an open-addressing index
// of entry positions makes lookups constant time, so building a large map
// while checking for repeated keys stays linear.
//
// Iteration is read-only so that keys cannot change behind the index; values
// are replaced with insert_or_assign (the key keeps its position) or through
// get(), value_at() and operator[].
template <class V>
class OrderedMap {
  public:
    using key_type = std::string;
    using mapped_type = V;
    using value_type = std::pair<std::string, V>;
    using allocator_type = JSONPoolAllocator<value_type>;
    using const_iterator = typename std::vector<value_type, allocator_type>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;
    static constexpr size_type npos = static_cast<size_type>(-1);

    OrderedMap() = default;
    // Storage from the given allocator (a document's arena).
    explicit OrderedMap(const allocator_type& alloc) : entries_(alloc), slots_(alloc) {}
    OrderedMap(std::initializer_list<value_type> init) {
        for (const auto& e : init) insert_or_assign(e.first, e.second);
    }

    size_type size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    const_iterator cbegin() const noexcept { return entries_.begin(); }
    const_iterator cend() const noexcept { return entries_.end(); }
    // Room for n entries, their index included.
    void reserve(size_type n) {
        entries_.reserve(n);
        if (n > kLinearLimit && slots_.size() < SlotsFor(n)) Reindex(n);
    }
    void clear() noexcept {
        entries_.clear();
        slots_.clear();
    }

    // The entry at insertion position i (0 is the oldest key).
    const value_type& entry(size_type i) const { return entries_.at(i); }
    V& value_at(size_type i) { return entries_.at(i).second; }
    const V& value_at(size_type i) const { return entries_.at(i).second; }

    // The insertion position of key, or npos.
    size_type index_of(std::string_view key) const {
        if (slots_.empty()) {
            for (size_type i = 0; i < entries_.size(); ++i) {
                if (entries_[i].first == key) return i;
            }
            return npos;
        }
        const size_type mask = slots_.size() - 1;
        for (size_type s = Hash(key) & mask;; s = (s + 1) & mask) {
            const std::uint32_t at = slots_[s];
            if (at == kEmpty) return npos;
            if (entries_[at].first == key) return at;
        }
    }

    bool contains(std::string_view key) const { return index_of(key) != npos; }
    const_iterator find(std::string_view key) const {
        const size_type i = index_of(key);
        return i == npos ? end() : begin() + static_cast<std::ptrdiff_t>(i);
    }
    // The value under key, or nullptr.
    V* get(std::string_view key) {
        const size_type i = index_of(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    const V* get(std::string_view key) const {
        const size_type i = index_of(key);
        return i == npos ? nullptr : &entries_[i].second;
    }
    V& at(std::string_view key) {
        V* v = get(key);
        if (!v) throw std::out_of_range("OrderedMap: no key \"" + std::string(key) + "\"");
        return *v;
    }
    const V& at(std::string_view key) const { return const_cast<OrderedMap*>(this)->at(key); }

    // The value under key; a default value is appended under key when absent.
    V& operator[](std::string_view key) {
        const size_type i = index_of(key);
        if (i != npos) return entries_[i].second;
        Append(std::string(key), V{});
        return entries_.back().second;
    }

    // Appends (key, value) unless key is present; returns whether it did.
    bool insert(std::string key, V value) {
        if (index_of(key) != npos) return false;
        Append(std::move(key), std::move(value));
        return true;
    }
    // Replaces the value under key in place, or appends the pair; returns
    // true when the key is new.
    bool insert_or_assign(std::string key, V value) {
        const size_type i = index_of(key);
        if (i != npos) {
            entries_[i].second = std::move(value);
            return false;
        }
        Append(std::move(key), std::move(value));
        return true;
    }
    // Appends the entries of [first, last), moved, as insert_or_assign would
    // one by one: a repeated key keeps its first position and takes its last
    // value. Returns false when some key was repeated (or already present).
    template <class It>
    bool append_moved(It first, It last) {
        const size_type before = entries_.size();
        entries_.insert(entries_.end(), std::make_move_iterator(first),
                        std::make_move_iterator(last));
        if (ReindexUnique()) return true;
        // Rare: take the new entries out again and merge them one by one.
        std::vector<value_type> added(
            std::make_move_iterator(entries_.begin() + static_cast<std::ptrdiff_t>(before)),
            std::make_move_iterator(entries_.end()));
        entries_.resize(before);
        Reindex(entries_.size());
        for (auto& e : added) insert_or_assign(std::move(e.first), std::move(e.second));
        return false;
    }

    // Removes key, keeping the order of the others; returns whether it was there.
    bool erase(std::string_view key) {
        const size_type i = index_of(key);
        if (i == npos) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        Reindex(entries_.size());
        return true;
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }

  private:
    static constexpr size_type kLinearLimit = 8;
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    // Keys are mostly short: a multiply-and-mix over eight bytes at a time is
    // much cheaper for them than a general-purpose string hash.
    static size_type Hash(std::string_view key) {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
        const char* p = key.data();
        std::size_t n = key.size();
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0x94D049BB133111EBull;
        h ^= h >> 29;
        return static_cast<size_type>(h);
    }

    void Append(std::string key, V value) {
        entries_.emplace_back(std::move(key), std::move(value));
        if (slots_.empty()) {
            if (entries_.size() > kLinearLimit) Reindex(entries_.size());
        } else if (entries_.size() * 2 > slots_.size()) {
            Reindex(entries_.size());
        } else {
            Place(entries_.size() - 1);
        }
    }

    // A power of two at least twice n: probes stay short.
    static size_type SlotsFor(size_type n) {
        size_type slots = 16;
        while (slots < n * 2) slots *= 2;
        return slots;
    }

    void Place(size_type at) {
        const size_type mask = slots_.size() - 1;
        size_type s = Hash(entries_[at].first) & mask;
        while (slots_[s] != kEmpty) s = (s + 1) & mask;
        slots_[s] = static_cast<std::uint32_t>(at);
    }

    // Builds the index (none while small); false when two keys are equal.
    bool ReindexUnique() {
        slots_.clear();
        if (entries_.size() <= kLinearLimit) {
            for (size_type i = 1; i < entries_.size(); ++i) {
                for (size_type j = 0; j < i; ++j) {
                    if (entries_[i].first == entries_[j].first) return false;
                }
            }
            return true;
        }
        slots_.assign(SlotsFor(entries_.size()), kEmpty);
        const size_type mask = slots_.size() - 1;
        for (size_type i = 0; i < entries_.size(); ++i) {
            size_type at = Hash(entries_[i].first) & mask;
            for (; slots_[at] != kEmpty; at = (at + 1) & mask) {
                if (entries_[slots_[at]].first == entries_[i].first) return false;
            }
            slots_[at] = static_cast<std::uint32_t>(i);
        }
        return true;
    }

    // Rebuilds the index for at least `capacity` entries (none while small).
    void Reindex(size_type capacity) {
        slots_.clear();
        if (capacity <= kLinearLimit) return;
        slots_.assign(SlotsFor(capacity), kEmpty);
        for (size_type i = 0; i < entries_.size(); ++i) Place(i);
    }

    // Small maps are the common case: their storage comes from the block pool.
    std::vector<value_type, allocator_type> entries_;
    std::vector<std::uint32_t, JSONPoolAllocator<std::uint32_t>>
        slots_;  // entry positions; empty while the map is small
};

}  // namespace vorn
