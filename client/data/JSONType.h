#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

// The kind of a JSON node. NULL is a macro in C++, hence NULL_; the numeric
// values are part of the format (they may be stored or logged as numbers).
enum class JSONTYPE : std::int32_t {
    NULL_ = 0,   // nothing: JSON null, or a text that could not be read
    SRT = 1,     // a string
    LONG = 2,    // a signed 64-bit integer
    DOUBLE = 3,  // a double-precision number
    BOOL = 4,
    LIST = 5,   // ordered children
    DICT = 6,   // insertion-ordered map, read from text or built from a map
    DICT2 = 7,  // the same map, built from a record's named fields
};

// "NULL", "SRT", "LONG", "DOUBLE", "BOOL", "LIST", "DICT" or "DICT2".
constexpr std::string_view JSONTypeName(JSONTYPE type) {
    switch (type) {
        case JSONTYPE::NULL_:
            return "NULL";
        case JSONTYPE::SRT:
            return "SRT";
        case JSONTYPE::LONG:
            return "LONG";
        case JSONTYPE::DOUBLE:
            return "DOUBLE";
        case JSONTYPE::BOOL:
            return "BOOL";
        case JSONTYPE::LIST:
            return "LIST";
        case JSONTYPE::DICT:
            return "DICT";
        case JSONTYPE::DICT2:
            return "DICT2";
    }
    return "?";
}

}  // namespace vorn
