/*
 * Stores header fields in a plain vector and finds them by linear search, with each comparison
 * going through NamesEqual, so "content-type" and "Content-Type" reach the same field.
 */
#include "engine/net/HttpHeaders.h"

#include <algorithm>

namespace engine {

namespace {

// Folds only A to Z, whatever the C locale is; bytes outside that range, such as UTF-8 ones, must
// match exactly.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

HttpHeaders::HttpHeaders(std::initializer_list<HttpHeader> fields) {
    for (const HttpHeader& field : fields) Set(field.name, field.value);
}

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    for (HttpHeader& field : fields_) {
        if (NamesEqual(field.name, name)) {
            // The name keeps the spelling it was first given; only the value changes.
            field.value = value;
            return;
        }
    }
    fields_.push_back({std::string(name), std::string(value)});
}

// The pointer refers into the list, so adding or removing a field may leave it dangling.
const std::string* HttpHeaders::Find(std::string_view name) const {
    for (const HttpHeader& field : fields_) {
        if (NamesEqual(field.name, name)) return &field.value;
    }
    return nullptr;
}

std::string HttpHeaders::Get(std::string_view name) const {
    const std::string* value = Find(name);
    return value ? *value : std::string();
}

bool HttpHeaders::Remove(std::string_view name) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const HttpHeader& field) { return NamesEqual(field.name, name); });
    if (it == fields_.end()) return false;
    fields_.erase(it);
    return true;
}

}  // namespace engine
