#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/data/JSONType.h"
#include "client/data/OrderedMap.h"
#include "engine/math/Color.h"

namespace vorn {

class JSON;
struct JSONNode;

using JSONList = std::vector<JSON>;
using JSONMap = OrderedMap<JSON>;

// Integer types that build a LONG node (characters and bool are excluded so
// that 'a' and true do not turn into numbers by accident).
template <class T>
concept JSONInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                      !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                      !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <class T>
concept JSONNumber = JSONInteger<T> || std::floating_point<T>;

// Values a JSON can be built from, and those of them that are not JSON.
template <class T>
concept JSONBuildable = std::is_constructible_v<JSON, const T&>;
template <class T>
concept JSONNative = JSONBuildable<T> && !std::same_as<T, JSON>;

// The dynamic value of the app: every message, stored document, setting and
// catalogue record. A JSON is a cheap handle to a shared, reference-counted
// node; copying a handle never copies the node. A handle may also be the null
// reference (JSON(nullptr), JSON::Null()), which is not a node at all.
//
// A node knows its kind, holds a scalar or a container of child handles and
// keeps its compact JSON text cached. Mutators (Set, Add, UpdateJson) refresh
// the cached text of the node and of every ancestor, then call each level's
// afterUpdate callback from the root down. Containers returned by list() and
// dict() may be edited directly; such edits refresh nothing until someone
// calls UpdateJson() on the container's node.
//
// All member functions are const: they act on the shared node, as a pointer
// would. Nodes are not thread-safe.
class JSON {
  public:
    using AfterUpdate = std::function<void()>;
    using Entry = std::pair<std::string_view, JSON>;

    // ----- Construction ---------------------------------------------------

    // A new NULL node with the text "null".
    JSON();
    // The null reference.
    JSON(std::nullptr_t) noexcept {}
    static JSON Null() noexcept { return JSON(nullptr); }

    JSON(const JSON&) = default;
    JSON(JSON&&) noexcept = default;
    JSON& operator=(const JSON&) = default;
    JSON& operator=(JSON&&) noexcept = default;
    ~JSON() = default;

    // SRT nodes. A null pointer gives a NULL node. Invalid UTF-8 is replaced
    // by U+FFFD, so the value always matches its text.
    JSON(const char* s);
    JSON(std::string_view s);
    JSON(const std::string& s) : JSON(std::string_view(s)) {}
    JSON(bool b);
    // LONG nodes. Unsigned values above the signed 64-bit range throw
    // std::out_of_range.
    template <JSONInteger I>
    JSON(I value) : JSON(FromInteger(static_cast<std::int64_t>(value), FitsLong(value))) {}
    // DOUBLE nodes. The value is rounded through its text: at most 7
    // significant digits for a float, 15 for a double, so 0.1f becomes 0.1.
    JSON(float f);
    JSON(double d);
    // A DICT2 with the keys "r", "g", "b", "a" (floats).
    JSON(const engine::Color& c);
    // A LIST. Each element becomes a new node sharing the element's value (and
    // its list or map object) whose parent is the new list node.
    JSON(const JSONList& items);
    // The same from a list nobody keeps: its nodes become the new list's
    // children themselves (unless held elsewhere too).
    JSON(JSONList&& items);
    // A LIST of elements built from convertible values.
    template <JSONNative T>
    JSON(const std::vector<T>& items) {
        JSONList built;
        built.reserve(items.size());
        for (const auto& item : items) built.push_back(Owned(JSON(item)));
        *this = Adopt(JSONTYPE::LIST, std::move(built));
    }
    // DICT nodes, keys in the source's iteration order. JSON values become new
    // nodes sharing the value, as for lists.
    template <JSONBuildable T>
    JSON(const std::map<std::string, T>& m) : JSON(FromPairs(m)) {}
    template <JSONBuildable T>
    JSON(const std::unordered_map<std::string, T>& m) : JSON(FromPairs(m)) {}
    template <JSONBuildable T>
    JSON(const OrderedMap<T>& m) : JSON(FromPairs(m)) {}

    // Reads JSON text (RFC 8259). The node's cached text is `text` exactly as
    // given (whitespace included) until the node is next refreshed. Empty
    // text gives a NULL node with the text "null"; unreadable text gives a
    // NULL node whose ToString() is still `text`.
    static JSON Parse(std::string_view text, AfterUpdate afterUpdate = {});
    static JSON Parse(const char* text, AfterUpdate afterUpdate = {});
    static JSON Parse(const std::string& text, AfterUpdate afterUpdate = {}) {
        return Parse(std::string_view(text), std::move(afterUpdate));
    }
    // A new node taking other's kind and value; a list or map is shared, not
    // copied. Parent, callback and cached text are not taken (the text is
    // written afresh). A null reference gives a NULL node.
    static JSON Share(const JSON& other);
    // Literals: JSON::List({1, "a"}), JSON::Dict({{"k", 1}}), and records,
    // JSON::Rec({{"pin", pin}, {"name", name}}), a DICT2 whose keys keep the
    // order written. A value written inside the literal becomes its child;
    // an existing node is not taken over, a new node sharing its value is
    // (as in Share()). A repeated key keeps its first position and its last
    // value.
    static JSON List(std::initializer_list<JSON> items = {});
    static JSON Dict(std::initializer_list<Entry> entries = {});
    static JSON Rec(std::initializer_list<Entry> fields);

    // The value tree of a JSON text with a compact cached text, or the null
    // reference when the text cannot be read (so "null" and garbage differ).
    static JSON Deserialize(std::string_view text);
    // The compact JSON text of a native value (non-finite numbers as null).
    template <class T>
    static std::string Serialize(const T& value) {
        return JSON(value).ToString();
    }

    // ----- Kind and fields ------------------------------------------------

    JSONTYPE type() const noexcept;
    bool IsNullRef() const noexcept { return !node_; }
    // The null reference or a NULL node: what equality calls empty.
    bool IsNull() const noexcept { return type() == JSONTYPE::NULL_; }
    bool IsList() const noexcept { return type() == JSONTYPE::LIST; }
    bool IsMap() const noexcept { return type() == JSONTYPE::DICT || type() == JSONTYPE::DICT2; }
    // The node whose text a change of this node refreshes; the null reference
    // when there is none or it no longer exists.
    JSON parent() const;
    // The children of a LIST node / of a DICT or DICT2 node; nullptr for other
    // kinds and for the null reference.
    const std::shared_ptr<JSONList>& list() const noexcept;
    const std::shared_ptr<JSONMap>& dict() const noexcept;
    // Called after UpdateJson refreshed this node's text.
    void SetAfterUpdate(AfterUpdate afterUpdate) const;
    // Elements of a list or entries of a map; 0 otherwise.
    std::size_t Count() const noexcept;
    bool HasKey(std::string_view key) const;

    // ----- Conversions out ------------------------------------------------

    // nullopt for NULL nodes and the null reference; the raw (unescaped) text
    // of an SRT; the cached text of any other kind.
    std::optional<std::string> AsString() const;
    // As AsString(), with "" for null.
    const std::string& Str() const;
    // LONG: the low 32 bits / the value; DOUBLE: truncated toward zero
    // (saturating, NaN gives 0); 0 for every other kind. A string of digits is
    // not parsed: it gives 0.
    std::int32_t AsInt() const;
    std::int64_t AsLong() const;
    double AsDouble() const;
    float AsFloat() const;
    // NULL false; SRT true (even "" and "false"); numbers != 0; containers
    // true (even empty).
    bool AsBool() const;
    // The node's own list / map (nullptr for other kinds).
    std::shared_ptr<JSONList> AsList() const { return list(); }
    std::shared_ptr<JSONMap> AsMap() const { return dict(); }
    // A map with the keys "r", "g", "b", "a" (throws std::out_of_range when one
    // is missing); black for anything else.
    engine::Color AsColor() const;
    // One of the conversions above by target type.
    template <class T>
    T As() const;

    // ----- Indexers and mutators ------------------------------------------

    // The child under key / at index. When there is none (not a map / list,
    // absent key, index out of range) a new detached NULL node: writing into
    // it changes nothing here. Never the null reference.
    JSON operator[](std::string_view key) const;
    JSON operator[](const char* key) const;
    template <std::integral I>
    JSON operator[](I index) const {
        return At(ToIndex(index));
    }

    // Stores a deep copy of value (built from its cached text; an empty value
    // stores a NULL node) whose parent is this node, replacing the child under
    // key in place or appending the key; then UpdateJson(). Throws
    // std::logic_error when this is not a map. Returns this node.
    JSON Set(std::string_view key, const JSON& value) const;
    // The same for the existing position index of a list (std::logic_error
    // when not a list, std::out_of_range when index is outside it).
    template <std::integral I>
    JSON Set(I index, const JSON& value) const {
        return SetAt(ToIndex(index), value);
    }
    // Appends newE itself (no copy; its parent is left as it was), then
    // UpdateJson(). Throws std::logic_error when this is not a list.
    JSON Add(const JSON& newE) const;
    // Adds newE itself under a new key, then UpdateJson(). Throws
    // std::logic_error when this is not a map or key is already present.
    JSON Add(std::string_view key, const JSON& newE) const;

    // Rewrites this node's text from its value (a container from its
    // children's cached texts), then the texts of its ancestors, then calls
    // the callbacks from the root down to this node. Returns the new text.
    const std::string& UpdateJson() const;
    // Replaces kind and value by a fresh parse of jobj's cached text / of
    // jStr, whose text becomes the cached text. Parent and callback stay;
    // nothing is refreshed above. Returns this node.
    JSON SetJson(const JSON& jobj) const;
    JSON SetJsonStr(std::string_view jStr) const;
    // A deep copy through the cached text, without parent or callback.
    JSON Clone() const;
    // The cached text.
    const std::string& ToString() const;

    // ----- Equality -------------------------------------------------------
    // Empty (null reference or NULL node) equals only empty. Otherwise the
    // texts are compared exactly: an SRT's raw string, any other kind's cached
    // text. So the SRT "12" equals the LONG 12, and j["type"] == "CONNECTION".

    friend bool operator==(const JSON& a, const JSON& b) { return Equals(a, b); }
    friend bool operator==(const JSON& a, std::nullptr_t) { return a.IsNull(); }
    friend bool operator==(const JSON& a, std::string_view b) { return EqualsText(a, b); }
    friend bool operator==(const JSON& a, const std::string& b) { return EqualsText(a, b); }
    friend bool operator==(const JSON& a, const char* b) {
        return b ? EqualsText(a, b) : a.IsNull();
    }
    friend bool operator==(const JSON& a, bool b) { return Equals(a, JSON(b)); }
    template <JSONNumber T>
    friend bool operator==(const JSON& a, T b) {
        return Equals(a, JSON(b));
    }

    // ----- For the data layer's own code ----------------------------------

    explicit JSON(std::shared_ptr<JSONNode> node) noexcept : node_(std::move(node)) {}
    const std::shared_ptr<JSONNode>& node() const noexcept { return node_; }

  private:
    static JSON FromInteger(std::int64_t value, bool fits);
    template <class I>
    static constexpr bool FitsLong(I value) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) {
            return value <= static_cast<I>(INT64_MAX);
        } else {
            return true;
        }
    }
    // A node of the given container kind that adopts children nobody else
    // holds (their parent becomes the new node).
    static JSON Adopt(JSONTYPE type, JSONList&& items);
    static JSON Adopt(JSONTYPE type, std::vector<std::pair<std::string, JSON>>&& entries);
    // A child for a literal: a node built inside the literal itself, else a
    // new node sharing the value.
    static JSON Claim(const JSON& item);
    // built itself when nobody else holds it, else a node sharing its value.
    static JSON Owned(JSON&& built);
    template <class V>
    static JSON Element(const V& value) {
        if constexpr (std::is_same_v<V, JSON>) {
            return Share(value);
        } else {
            return JSON(value);
        }
    }
    template <class M>
    static JSON FromPairs(const M& m) {
        std::vector<std::pair<std::string, JSON>> built;
        built.reserve(m.size());
        for (const auto& [key, value] : m) built.emplace_back(key, Owned(Element(value)));
        return Adopt(JSONTYPE::DICT, std::move(built));
    }

    // Negative positions map to SIZE_MAX, which is never inside a list.
    template <class I>
    static constexpr std::size_t ToIndex(I index) {
        return std::cmp_less(index, 0) || std::cmp_greater(index, SIZE_MAX)
                   ? SIZE_MAX
                   : static_cast<std::size_t>(index);
    }
    JSON At(std::size_t index) const;
    JSON SetAt(std::size_t index, const JSON& value) const;
    static bool Equals(const JSON& a, const JSON& b);
    static bool EqualsText(const JSON& a, std::string_view b);

    std::shared_ptr<JSONNode> node_;
};

template <class T>
T JSON::As() const {
    if constexpr (std::is_same_v<T, JSON>) {
        return *this;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Str();
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        return AsString();
    } else if constexpr (std::is_same_v<T, bool>) {
        return AsBool();
    } else if constexpr (std::is_same_v<T, float>) {
        return AsFloat();
    } else if constexpr (std::is_same_v<T, double>) {
        return AsDouble();
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (sizeof(T) <= sizeof(std::int32_t)) {
            return static_cast<T>(AsInt());
        } else {
            return static_cast<T>(AsLong());
        }
    } else if constexpr (std::is_same_v<T, engine::Color>) {
        return AsColor();
    } else if constexpr (std::is_same_v<T, JSONList>) {
        const auto& l = list();
        return l ? *l : JSONList{};
    } else if constexpr (std::is_same_v<T, JSONMap>) {
        const auto& d = dict();
        return d ? *d : JSONMap{};
    } else {
        static_assert(!sizeof(T), "no conversion from JSON to this type");
    }
}

}  // namespace vorn
