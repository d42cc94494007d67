#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/data/JSON.h"
#include "engine/platform/Random.h"

namespace vorn {

// Small generic helpers for lists and maps used all over the app, and the
// two JSON factories. A namespace rather than a class, so that other files can
// add their own helpers to it.
namespace CoreExtension {

namespace detail {

// The name of a named object: a name() function or a name field, reached
// directly or through a pointer.
template <class T>
std::string NameOf(const T& item) {
    if constexpr (requires { item == nullptr; }) {
        if (item == nullptr) throw std::invalid_argument("CoreExtension::toDict: a null object");
    }
    if constexpr (requires { std::string(item.name()); }) {
        return std::string(item.name());
    } else if constexpr (requires { std::string(item.name); }) {
        return std::string(item.name);
    } else if constexpr (requires { std::string(item->name()); }) {
        return std::string(item->name());
    } else if constexpr (requires { std::string(item->name); }) {
        return std::string(item->name);
    } else {
        static_assert(!sizeof(T), "toDict(list) needs objects with a name");
    }
}

template <class T, class V>
T ConvertTo(const V& value) {
    if constexpr (std::is_same_v<V, vorn::JSON>) {
        return value.template As<T>();
    } else if constexpr (std::is_same_v<T, vorn::JSON>) {
        return vorn::JSON(value);
    } else {
        return static_cast<T>(value);
    }
}

template <class M>
concept PairRange = requires(const M& m) {
    m.begin()->first;
    m.begin()->second;
    m.end();
};

template <class L>
concept Range = requires(const L& l) {
    l.begin();
    l.end();
};

}  // namespace detail

// An element chosen uniformly at random: index engine::Random::Range(0, count).
// Throws std::out_of_range on an empty source.
template <class C>
auto& GetRand(C& source) {
    if (source.empty()) throw std::out_of_range("CoreExtension::GetRand: empty list");
    const int index = engine::Random::Range(0, static_cast<int>(source.size()));
    return source[static_cast<std::size_t>(index)];
}

// Removes and returns the first element. Throws std::out_of_range when empty.
template <class C>
typename C::value_type Shift(C& source) {
    if (source.empty()) throw std::out_of_range("CoreExtension::Shift: empty list");
    typename C::value_type first = std::move(source.front());
    source.erase(source.begin());
    return first;
}

// The element num places before the end (num 0 is the last). Throws
// std::out_of_range when there is no such element.
template <class C>
auto& Last(C& source, std::size_t num = 0) {
    if (num >= source.size()) {
        throw std::out_of_range("CoreExtension::Last: " + std::to_string(num) +
                                " places before the end of a list of " +
                                std::to_string(source.size()));
    }
    return source[source.size() - 1 - num];
}

// Named objects by name. Two objects of one name, or a null object, throw
// std::invalid_argument.
template <class T>
std::unordered_map<std::string, T> toDict(const std::vector<T>& source) {
    std::unordered_map<std::string, T> byName;
    byName.reserve(source.size());
    for (const T& item : source) {
        std::string name = detail::NameOf(item);
        if (byName.contains(name)) {
            throw std::invalid_argument("CoreExtension::toDict: two objects named \"" + name +
                                        "\"");
        }
        byName.emplace(std::move(name), item);
    }
    return byName;
}

// The same keys, in the same order, with the values converted to T (JSON
// values through JSON::As<T>).
template <class T, detail::PairRange M>
OrderedMap<T> toDict(const M& obj) {
    OrderedMap<T> converted;
    for (const auto& [key, value] : obj) {
        converted.insert_or_assign(std::string(key), detail::ConvertTo<T>(value));
    }
    return converted;
}
// A JSON map's entries converted; empty for any other kind.
template <class T>
OrderedMap<T> toDict(const vorn::JSON& obj) {
    return obj.dict() ? toDict<T>(*obj.dict()) : OrderedMap<T>();
}

// The elements converted to T, in order.
template <class T, detail::Range L>
std::vector<T> toList(const L& obj) {
    std::vector<T> converted;
    for (const auto& value : obj) converted.push_back(detail::ConvertTo<T>(value));
    return converted;
}
// A JSON list's elements converted; empty for any other kind.
template <class T>
std::vector<T> toList(const vorn::JSON& obj) {
    return obj.list() ? toList<T>(*obj.list()) : std::vector<T>();
}

// A value from JSON text: JSON::Parse(text).
inline vorn::JSON JSON(std::string_view text) {
    return vorn::JSON::Parse(text);
}
inline vorn::JSON JSON(const char* text) {
    return vorn::JSON::Parse(text);
}
inline vorn::JSON JSON(const std::string& text) {
    return vorn::JSON::Parse(text);
}
// A value from a native value (a record literal, a number, a list...); a JSON
// value gives a new node sharing its value (JSON::Share).
template <class T>
requires(!std::is_convertible_v<const T&, std::string_view> &&
         std::is_constructible_v<vorn::JSON, const T&>) vorn::JSON JSON(const T& value) {
    if constexpr (std::is_same_v<T, vorn::JSON>) {
        return vorn::JSON::Share(value);
    } else {
        return vorn::JSON(value);
    }
}

}  // namespace CoreExtension

}  // namespace vorn
