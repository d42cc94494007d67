/*
 * Implements a value handle whose state sits in a shared node: a kind, a scalar or child
 * container, and a cached JSON text. Constructors and literals fill a new node and then write its
 * text, with containers passing through Adopt so that children point back to their new parent.
 * Readers pick the field that fits the kind and treat the null reference like a NULL node. Writers
 * change the container first and then call UpdateJson, which follows the parent links upward. A
 * container's text is put together from its children's cached texts, so children must be refreshed
 * before the nodes that hold them.
 */
#include "client/data/JSON.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "client/data/JSONNode.h"
#include "client/data/JSONReader.h"
#include "client/data/JSONUtf8.h"
#include "client/data/JSONWriter.h"

namespace vorn {

namespace {

// Static, because Str() returns a reference that has to outlive the call even when there is no
// node to point into.
const std::string& EmptyText() {
    static const std::string text;
    return text;
}

const std::string& NullText() {
    static const std::string text = "null";
    return text;
}

std::shared_ptr<JSONNode> NewNullNode() {
    auto node = JSONNode::New();
    node->jsonStr.Assign("null");
    return node;
}

// Rewrites the text of this one node; ancestors keep their old text and no callback runs.
// UpdateJson covers the whole path.
void Refresh(JSONNode& node) {
    node.jsonStr.Assign(JSONWriter::Write(node));
}

// Truncation toward zero that saturates instead of overflowing.
template <class T>
T Truncate(double value) {
    // NaN fails both comparisons below, so without this test it would reach the cast, where the
    // result is undefined.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    // For int64 the maximum converts to 2^63 as a double, one above what the type holds, so the
    // test must be >= to keep 2^63 itself from the cast. For int32, 3e9 gives 2147483647 and -2.7
    // gives -2.
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

// What equality compares: an SRT's raw string, any other node's text.
std::string_view EqualityText(const JSONNode& node) {
    return node.type == JSONTYPE::SRT ? std::string_view(node.String()) : node.jsonStr.View();
}

// Add on the null reference gives "JSON::Add on a null reference, which is not a list". The null
// reference is tested separately because type() reports it as NULL_, like a real NULL node.
std::string KindError(std::string_view operation, const JSON& node, std::string_view wanted) {
    return "JSON::" + std::string(operation) + " on a " +
           std::string(node.IsNullRef() ? "null reference" : JSONTypeName(node.type())) +
           ", which is not a " + std::string(wanted);
}

}  // namespace

// ----- Construction ----------------------------------------------------------

JSON::JSON() : node_(NewNullNode()) {}

// The pointer is tested before a string_view is made from it, since that constructor measures the
// string and may not be given null.
JSON::JSON(const char* s) : JSON(s ? JSON(std::string_view(s)) : JSON()) {}

JSON::JSON(std::string_view s) : node_(JSONNode::New()) {
    node_->type = JSONTYPE::SRT;
    // EqualsText puts its argument through the same Sanitize, so a string with broken bytes still
    // equals the node built from it.
    node_->SetString(JSONUtf8::IsValid(s) ? std::string(s) : JSONUtf8::Sanitize(s));
    Refresh(*node_);
}

JSON::JSON(bool b) : node_(JSONNode::New()) {
    node_->type = JSONTYPE::BOOL;
    node_->boo = b;
    Refresh(*node_);
}

// The caller tests the range on the original type, because the cast hides the overflow: an
// unsigned 2^63 arrives here as a negative value with fits false.
JSON JSON::FromInteger(std::int64_t value, bool fits) {
    if (!fits) throw std::out_of_range("JSON: integer outside the signed 64-bit range");
    JSON j(JSONNode::New());
    j.node_->type = JSONTYPE::LONG;
    j.node_->numL = value;
    Refresh(*j.node_);
    return j;
}

JSON::JSON(float f) : node_(JSONNode::New()) {
    node_->type = JSONTYPE::DOUBLE;
    node_->single = true;
    // Widening 0.1f directly would give about 0.10000000149, and AsDouble would return that. Going
    // through the text stores the double nearest to 0.1 instead.
    node_->numD = JSONWriter::RoundThroughText(f, JSONWriter::kFloatDigits);
    Refresh(*node_);
}

JSON::JSON(double d) : node_(JSONNode::New()) {
    node_->type = JSONTYPE::DOUBLE;
    node_->numD = JSONWriter::RoundThroughText(d, JSONWriter::kDoubleDigits);
    Refresh(*node_);
}

// Equality compares texts, so the key order is part of the value: a map with the same numbers in
// another order is not equal to this one.
JSON::JSON(const engine::Color& c) {
    std::vector<std::pair<std::string, JSON>> entries;
    entries.reserve(4);
    entries.emplace_back("r", JSON(c.r));
    entries.emplace_back("g", JSON(c.g));
    entries.emplace_back("b", JSON(c.b));
    entries.emplace_back("a", JSON(c.a));
    *this = Adopt(JSONTYPE::DICT2, std::move(entries));
}

JSON::JSON(const JSONList& items) {
    JSONList shared;
    shared.reserve(items.size());
    // Adopt overwrites each child's parent. Passing the caller's own nodes would cut them off from
    // the container they already belong to, so each gets a new node.
    for (const JSON& item : items) shared.push_back(Share(item));
    *this = Adopt(JSONTYPE::LIST, std::move(shared));
}

JSON::JSON(JSONList&& items) {
    JSONList claimed;
    claimed.reserve(items.size());
    for (JSON& item : items) {
        claimed.push_back(Claim(item));
        // Claim returned a second handle to the node, and this drops the first. If the list holds
        // one node twice, the first handle sees a count of 2 and is shared; after this release the
        // second may be claimed.
        item = nullptr;
    }
    *this = Adopt(JSONTYPE::LIST, std::move(claimed));
}

// Parents are set after the list is in its node, and the text is written last. The children must
// already have current texts, and any parent they had is replaced.
JSON JSON::Adopt(JSONTYPE type, JSONList&& items) {
    JSON j(JSONNode::New());
    j.node_->type = type;
    j.node_->list = JSONNode::NewList(nullptr, std::move(items));
    for (JSON& item : *j.node_->list) {
        if (!item.IsNullRef()) item.node_->parent = j.node_;
    }
    Refresh(*j.node_);
    return j;
}

JSON JSON::Adopt(JSONTYPE type, std::vector<std::pair<std::string, JSON>>&& entries) {
    JSON j(JSONNode::New());
    j.node_->type = type;
    j.node_->dict = JSONNode::NewMap();
    j.node_->dict->reserve(entries.size());
    for (auto& [key, value] : entries) {
        // The parent is set before the move below, which leaves value empty. With a repeated key
        // the later value replaces the earlier one in the map.
        if (!value.IsNullRef()) value.node_->parent = j.node_;
        j.node_->dict->insert_or_assign(std::move(key), std::move(value));
    }
    Refresh(*j.node_);
    return j;
}

JSON JSON::Parse(std::string_view text, AfterUpdate afterUpdate) {
    std::shared_ptr<JSONNode> node;
    if (!text.empty()) node = JSONReader::ReadKeepingText(text);
    if (!node) {
        // No reader result means empty or unreadable text. Both give IsNull() true, but the
        // unreadable text is kept for ToString() until something refreshes the node.
        node = JSONNode::New();
        node->jsonStr.Assign(text.empty() ? std::string("null") : std::string(text));
    }
    // An empty callback leaves the pointer null, which is the only thing UpdateJson tests. Parsing
    // itself does not run the callback.
    if (afterUpdate) node->afterUpdate = std::make_unique<AfterUpdate>(std::move(afterUpdate));
    return JSON(std::move(node));
}

JSON JSON::Parse(const char* text, AfterUpdate afterUpdate) {
    return Parse(text ? std::string_view(text) : std::string_view(), std::move(afterUpdate));
}

JSON JSON::Share(const JSON& other) {
    if (other.IsNullRef()) return JSON();
    const JSONNode& from = *other.node_;
    JSON j(JSONNode::New());
    // Only the new node is written to. Children in a shared container keep the parent they had, so
    // updating one of them does not refresh the text of this node.
    j.node_->CopyValue(from);
    Refresh(*j.node_);
    return j;
}

JSON JSON::Claim(const JSON& item) {
    // Only the literal itself holds a node built inside it: nobody can tell
    // it from a new node sharing its value, except that its children keep a
    // live parent. Anything else is shared.
    if (item.node_ && item.node_.use_count() == 1 && item.node_->parent.expired()) {
        // Brings the node to the state Share would give: no callback, and a compact text in place
        // of one kept by Parse, so "[1, 2]" becomes "[1,2]".
        item.node_->afterUpdate.reset();
        Refresh(*item.node_);
        return item;
    }
    return Share(item);
}

// A null reference passes through unchanged, so Adopt has to test for children without a node.
JSON JSON::Owned(JSON&& built) {
    return built.IsNullRef() || built.node_.use_count() == 1 ? std::move(built) : Share(built);
}

JSON JSON::List(std::initializer_list<JSON> items) {
    JSONList claimed;
    claimed.reserve(items.size());
    // In List({j, 1}) the node of j is also held by the caller, so its count is at least 2 and it
    // is shared; the node made for 1 has a count of 1 and is claimed.
    for (const JSON& item : items) claimed.push_back(Claim(item));
    return Adopt(JSONTYPE::LIST, std::move(claimed));
}

JSON JSON::Dict(std::initializer_list<Entry> entries) {
    std::vector<std::pair<std::string, JSON>> claimed;
    claimed.reserve(entries.size());
    for (const auto& [key, value] : entries) claimed.emplace_back(key, Claim(value));
    return Adopt(JSONTYPE::DICT, std::move(claimed));
}

JSON JSON::Rec(std::initializer_list<Entry> fields) {
    std::vector<std::pair<std::string, JSON>> claimed;
    claimed.reserve(fields.size());
    for (const auto& [key, value] : fields) claimed.emplace_back(key, Claim(value));
    return Adopt(JSONTYPE::DICT2, std::move(claimed));
}

JSON JSON::Deserialize(std::string_view text) {
    return JSON(JSONReader::Read(text));
}

// ----- Kind and fields -------------------------------------------------------

JSONTYPE JSON::type() const noexcept {
    // Reporting NULL_ without a node lets the conversions below switch on type() and touch node_
    // only in cases where it exists.
    return node_ ? node_->type : JSONTYPE::NULL_;
}

JSON JSON::parent() const {
    return node_ ? JSON(node_->parent.lock()) : JSON(nullptr);
}

const std::shared_ptr<JSONList>& JSON::list() const noexcept {
    static const std::shared_ptr<JSONList> none;
    return node_ ? node_->list : none;
}

const std::shared_ptr<JSONMap>& JSON::dict() const noexcept {
    static const std::shared_ptr<JSONMap> none;
    return node_ ? node_->dict : none;
}

void JSON::SetAfterUpdate(AfterUpdate afterUpdate) const {
    if (!node_) throw std::logic_error("JSON::SetAfterUpdate on a null reference");
    node_->afterUpdate =
        afterUpdate ? std::make_unique<AfterUpdate>(std::move(afterUpdate)) : nullptr;
}

std::size_t JSON::Count() const noexcept {
    if (!node_) return 0;
    if (node_->list) return node_->list->size();
    if (node_->dict) return node_->dict->size();
    return 0;
}

bool JSON::HasKey(std::string_view key) const {
    // Tells an absent key from one that holds a NULL node; operator[] gives an empty value for
    // both.
    return node_ && node_->dict && node_->dict->contains(key);
}

// ----- Conversions out -------------------------------------------------------

std::optional<std::string> JSON::AsString() const {
    if (IsNull()) return std::nullopt;
    return Str();
}

// The reference points into the node, so it is good only while the node lives and its text is
// unchanged. Copy it before a write.
const std::string& JSON::Str() const {
    if (IsNull()) return EmptyText();
    if (node_->type == JSONTYPE::SRT) return node_->String();
    return node_->jsonStr.Str();
}

std::int32_t JSON::AsInt() const {
    switch (type()) {
        case JSONTYPE::LONG:
            // Going through unsigned keeps the low 32 bits: 4294967297 gives 1 and 4294967295
            // gives -1. A DOUBLE of the same size saturates instead.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(node_->numL));
        case JSONTYPE::DOUBLE:
            return Truncate<std::int32_t>(node_->numD);
        default:
            return 0;
    }
}

std::int64_t JSON::AsLong() const {
    switch (type()) {
        case JSONTYPE::LONG:
            return node_->numL;
        case JSONTYPE::DOUBLE:
            return Truncate<std::int64_t>(node_->numD);
        default:
            return 0;
    }
}

double JSON::AsDouble() const {
    switch (type()) {
        case JSONTYPE::LONG:
            return static_cast<double>(node_->numL);
        case JSONTYPE::DOUBLE:
            return node_->numD;
        default:
            return 0;
    }
}

float JSON::AsFloat() const {
    switch (type()) {
        case JSONTYPE::LONG:
            return static_cast<float>(node_->numL);
        case JSONTYPE::DOUBLE:
            return static_cast<float>(node_->numD);
        default:
            return 0;
    }
}

bool JSON::AsBool() const {
    switch (type()) {
        case JSONTYPE::NULL_:
            return false;
        case JSONTYPE::SRT:
            return true;
        case JSONTYPE::LONG:
            return node_->numL != 0;
        case JSONTYPE::DOUBLE:
            return node_->numD != 0;
        case JSONTYPE::BOOL:
            return node_->boo;
        case JSONTYPE::LIST:
        case JSONTYPE::DICT:
        case JSONTYPE::DICT2:
            return true;
    }
    // Reached only for a value outside the listed kinds. With no default in the switch, a compiler
    // can warn when a new kind lacks a case.
    return false;
}

engine::Color JSON::AsColor() const {
    if (!IsMap()) return engine::Color::Black();
    const JSONMap& d = *node_->dict;
    const JSON* r = d.get("r");
    const JSON* g = d.get("g");
    const JSON* b = d.get("b");
    const JSON* a = d.get("a");
    // Only presence is checked. A key holding something other than a number passes and counts as 0
    // through AsFloat.
    if (!r || !g || !b || !a) {
        throw std::out_of_range("JSON colour without all of the keys r, g, b, a: " + ToString());
    }
    return {r->AsFloat(), g->AsFloat(), b->AsFloat(), a->AsFloat()};
}

// ----- Indexers and mutators -------------------------------------------------

JSON JSON::operator[](std::string_view key) const {
    if (node_ && node_->dict) {
        const JSON* child = node_->dict->get(key);
        // A stored null reference counts as absent, so the result always has a node and lookups
        // can be chained, as in j["a"]["b"].
        if (child && !child->IsNullRef()) return *child;
    }
    return JSON();
}

JSON JSON::operator[](const char* key) const {
    return key ? (*this)[std::string_view(key)] : JSON();
}

JSON JSON::At(std::size_t index) const {
    // A negative index arrives here as SIZE_MAX, which fails the size test like any other position
    // past the end.
    if (node_ && node_->list && index < node_->list->size()) {
        const JSON& child = (*node_->list)[index];
        if (!child.IsNullRef()) return child;
    }
    return JSON();
}

namespace {

// What a write stores: a copy through the text, so that later changes to
// the value do not reach the container.
JSON CopyForWrite(const JSON& value) {
    // The copy shows the value's cached text, so direct edits to its container are missing until
    // UpdateJson() has run on it. An empty value loses any unreadable text it kept.
    return value.IsNull() ? JSON() : JSON::Parse(value.ToString());
}

}  // namespace

JSON JSON::Set(std::string_view key, const JSON& value) const {
    if (!IsMap())
        throw std::logic_error(KindError("Set(\"" + std::string(key) + "\")", *this, "map"));
    // The copy is finished before the map changes, so j.Set("k", j) stores a snapshot of j as it
    // was and not a node that contains itself.
    JSON copy = CopyForWrite(value);
    copy.node_->parent = node_;
    node_->dict->insert_or_assign(std::string(key), std::move(copy));
    UpdateJson();
    return *this;
}

JSON JSON::SetAt(std::size_t index, const JSON& value) const {
    if (!IsList()) throw std::logic_error(KindError("Set(index)", *this, "list"));
    if (index >= node_->list->size()) {
        throw std::out_of_range("JSON::Set: position outside the list of " +
                                std::to_string(node_->list->size()));
    }
    JSON copy = CopyForWrite(value);
    copy.node_->parent = node_;
    (*node_->list)[index] = std::move(copy);
    UpdateJson();
    return *this;
}

JSON JSON::Add(const JSON& newE) const {
    if (!IsList()) throw std::logic_error(KindError("Add", *this, "list"));
    // Because the parent of newE is not set here, a later update of newE does not by itself reach
    // this list; UpdateJson() on the list picks up its new text.
    node_->list->push_back(newE);
    UpdateJson();
    return *this;
}

JSON JSON::Add(std::string_view key, const JSON& newE) const {
    if (!IsMap())
        throw std::logic_error(KindError("Add(\"" + std::string(key) + "\")", *this, "map"));
    // A key already present throws before UpdateJson, so no text is rewritten and no callback
    // runs.
    if (!node_->dict->insert(std::string(key), newE)) {
        throw std::logic_error("JSON::Add: the key \"" + std::string(key) +
                               "\" is already present");
    }
    UpdateJson();
    return *this;
}

const std::string& JSON::UpdateJson() const {
    if (!node_) return NullText();
    // Texts bottom-up, then callbacks top-down, each after every text on the
    // path is fresh. The chain holds the nodes alive while callbacks run.
    std::vector<std::shared_ptr<JSONNode>> chain;
    // For a root R holding A holding B, an update of B writes the texts of B, A, R in that order
    // and then calls back R, A, B. Siblings off this path are not rewritten.
    for (std::shared_ptr<JSONNode> n = node_; n; n = n->parent.lock()) {
        Refresh(*n);
        chain.push_back(n);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->afterUpdate) {
            // A copy: the callback may replace itself.
            const AfterUpdate callback = *(*it)->afterUpdate;
            // A callback that calls a mutator on this path starts another full round, callbacks
            // included, so it needs its own stopping condition. If one throws, the later ones are
            // skipped, but the texts are already written.
            callback();
        }
    }
    // Read after the callbacks, so it includes any change they made to this node.
    return node_->jsonStr.Str();
}

JSON JSON::SetJson(const JSON& jobj) const {
    return SetJsonStr(jobj.IsNullRef() ? std::string_view() : std::string_view(jobj.ToString()));
}

JSON JSON::SetJsonStr(std::string_view jStr) const {
    if (!node_) throw std::logic_error("JSON::SetJsonStr on a null reference");
    std::string text(jStr);  // jStr may be this node's own text
    std::shared_ptr<JSONNode> fresh = text.empty() ? nullptr : JSONReader::Read(text);
    JSONNode& n = *node_;
    if (fresh) {
        n.CopyValue(*fresh);
    } else {
        // Empty or unreadable text resets the value to that of a default node. The old value is
        // not kept as a fallback.
        n.CopyValue(JSONNode());
    }
    // The children now belong to this node.
    if (n.list) {
        // Without this, UpdateJson() on a child would not climb to this node, since the children
        // came from the temporary tree in fresh.
        for (JSON& c : *n.list) c.node_->parent = node_;
    }
    if (n.dict) {
        for (std::size_t i = 0; i < n.dict->size(); ++i) n.dict->value_at(i).node_->parent = node_;
    }
    // Keeps the spelling of the input, whitespace included. A later UpdateJson() on this node
    // replaces it with text written from the value.
    n.jsonStr.Assign(text.empty() ? std::string("null") : std::move(text));
    return *this;
}

JSON JSON::Clone() const {
    // Built from the cached text, so container edits not yet followed by UpdateJson() are missing
    // from the clone.
    return node_ ? Parse(ToString()) : JSON(nullptr);
}

const std::string& JSON::ToString() const {
    return node_ ? node_->jsonStr.Str() : NullText();
}

// ----- Equality --------------------------------------------------------------

bool JSON::Equals(const JSON& a, const JSON& b) {
    const bool aEmpty = a.IsNull();
    const bool bEmpty = b.IsNull();
    // Settled before any text is compared, so a NULL node does not equal the SRT "null" although
    // the characters match.
    if (aEmpty || bEmpty) return aEmpty && bEmpty;
    // Whitespace and key order count: Parse("[1, 2]") differs from List({1, 2}), whose text is
    // "[1,2]", until the parsed node is refreshed.
    return EqualityText(*a.node_) == EqualityText(*b.node_);
}

bool JSON::EqualsText(const JSON& a, std::string_view b) {
    if (a.IsNull()) return false;
    if (!JSONUtf8::IsValid(b)) return EqualityText(*a.node_) == JSONUtf8::Sanitize(b);
    return EqualityText(*a.node_) == b;
}

}  // namespace vorn
