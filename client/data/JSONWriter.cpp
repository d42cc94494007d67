/*
 * Turns values and nodes into compact ASCII JSON text. Characters and numbers are formatted into
 * small fixed buffers and then appended to a string. Write builds one node from its children's
 * cached texts, so those must be current before the parent is written; Rewrite walks a whole tree
 * and renews the text of its containers, relying on the cached text of the leaves alone.
 */
#include "client/data/JSONWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "client/data/JSONEscape.h"
#include "client/data/JSONNode.h"
#include "client/data/JSONUtf8.h"

namespace vorn {

std::size_t JSONWriter::EscapeChar(char32_t cp, char* out) {
    char escape = 0;
    switch (cp) {
        case '"':
            escape = '"';
            break;
        case '\\':
            escape = '\\';
            break;
        case '\b':
            escape = 'b';
            break;
        case '\f':
            escape = 'f';
            break;
        case '\n':
            escape = 'n';
            break;
        case '\r':
            escape = 'r';
            break;
        case '\t':
            escape = 't';
            break;
        default:
            break;
    }
    if (escape) {
        out[0] = '\\';
        out[1] = escape;
        return 2;
    }
    if (cp >= 0x20 && cp < 0x7F) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x10000)
        return static_cast<std::size_t>(JSONEscape::PutUnit(out, static_cast<unsigned>(cp)) - out);
    const auto v = static_cast<unsigned>(cp - 0x10000);
    char* end =
        JSONEscape::PutUnit(JSONEscape::PutUnit(out, 0xD800 + (v >> 10)), 0xDC00 + (v & 0x3FF));
    return static_cast<std::size_t>(end - out);
}

std::size_t JSONWriter::WriteLong(std::int64_t value, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + kMaxNumberText, value).ptr - out);
}

// The general format of printf's %.<digits>G.
std::size_t JSONWriter::WriteDouble(double value, int digits, char* out) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return 4;
    }
    // "-0" would read back as the integer 0, which has no sign.
    if (value == 0 && std::signbit(value)) {
        std::memcpy(out, "-0.0", 4);
        return 4;
    }
    // The general format drops trailing zeros and turns to an exponent for very large and very
    // small values: with 15 digits 0.1 gives 0.1 and 1e15 gives 1e+15.
    const auto result =
        std::to_chars(out, out + kMaxNumberText, value, std::chars_format::general, digits);
    char* end = result.ptr;
    char* exponent = nullptr;
    bool point = false;
    for (char* p = out; p < end; ++p) {
        if (*p == '.') point = true;
        if (*p == 'e') {
            *p = 'E';
            exponent = p;
        }
    }
    // The reader takes a number without "." as an integer, and one with an
    // exponent but no "." as 0: "1E-05" would come back as 0. A mantissa
    // without a point therefore gets ".0" ("1.0E-05"), so that every double
    // the app writes reads back as the same double.
    if (exponent && !point) {
        // The two regions overlap, so memcpy would not do. For 1E-05 the four bytes from E move up
        // by two and .0 fills the gap.
        std::memmove(exponent + 2, exponent, static_cast<std::size_t>(end - exponent));
        exponent[0] = '.';
        exponent[1] = '0';
        end += 2;
    }
    return static_cast<std::size_t>(end - out);
}

void JSONWriter::AppendChar(std::string& out, char32_t cp) {
    char buf[kMaxCharText];
    out.append(buf, EscapeChar(cp, buf));
}

void JSONWriter::AppendString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        const char* run = p;
        while (p < end && JSONEscape::IsPlain(static_cast<unsigned char>(*p))) ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            AppendChar(out, c);
            ++p;
        } else {
            AppendChar(out, JSONUtf8::Decode(p, end));
        }
    }
    out.push_back('"');
}

void JSONWriter::AppendLong(std::string& out, std::int64_t value) {
    char buf[kMaxNumberText];
    out.append(buf, WriteLong(value, buf));
}

void JSONWriter::AppendDouble(std::string& out, double value, int digits) {
    char buf[kMaxNumberText];
    out.append(buf, WriteDouble(value, digits, buf));
}

// Makes a double equal to what its text will read back as: 0.1 + 0.2 becomes 0.3 with 15 digits.
// The largest double rounds up to 1.79769313486232E+308, which from_chars reports as out of range,
// and value is then returned unchanged.
double JSONWriter::RoundThroughText(double value, int digits) {
    if (!std::isfinite(value)) return value;
    char buf[kMaxNumberText];
    const std::size_t n = WriteDouble(value, digits, buf);
    double back = 0;
    const auto result = std::from_chars(buf, buf + n, back);
    return result.ec == std::errc() ? back : value;
}

void JSONWriter::AppendChild(std::string& out, const JSON& child) {
    if (child.IsNull()) {
        out += "null";
    } else {
        const std::string_view text = child.node()->jsonStr.View();
        out.append(text.data(), text.size());
    }
}

std::string JSONWriter::Write(const JSONNode& node) {
    std::string out;
    switch (node.type) {
        case JSONTYPE::NULL_:
            out = "null";
            break;
        case JSONTYPE::SRT:
            AppendString(out, node.String());
            break;
        case JSONTYPE::LONG:
            AppendLong(out, node.numL);
            break;
        case JSONTYPE::DOUBLE:
            AppendDouble(out, node.numD, node.single ? kFloatDigits : kDoubleDigits);
            break;
        case JSONTYPE::BOOL:
            out = node.boo ? "true" : "false";
            break;
        case JSONTYPE::LIST: {
            if (!node.list) return "[]";
            std::size_t size = 2 + node.list->size();
            for (const JSON& c : *node.list)
                size += c.IsNull() ? 4 : c.node()->jsonStr.View().size();
            out.reserve(size);
            out.push_back('[');
            bool first = true;
            for (const JSON& c : *node.list) {
                if (!first) out.push_back(',');
                first = false;
                AppendChild(out, c);
            }
            out.push_back(']');
            break;
        }
        case JSONTYPE::DICT:
        case JSONTYPE::DICT2: {
            if (!node.dict) return "{}";
            std::size_t size = 2;
            for (const auto& [key, c] : *node.dict) {
                // The first 4 stands for two quotes, a colon and a comma. Escapes in the key can
                // need more, and the string then grows by itself.
                size += key.size() + 4 + (c.IsNull() ? 4 : c.node()->jsonStr.View().size());
            }
            out.reserve(size);
            out.push_back('{');
            bool first = true;
            for (const auto& [key, c] : *node.dict) {
                if (!first) out.push_back(',');
                first = false;
                AppendString(out, key);
                out.push_back(':');
                AppendChild(out, c);
            }
            out.push_back('}');
            break;
        }
    }
    return out;
}

// Walks the tree depth first with a stack of its own. A container's slice runs from its opening
// bracket to its closing one in the shared text: in {"a":[1]} the list opens at 5 and gets offset
// 5, length 3, then the root gets offset 0, length 9. Each container must have its list or dict,
// and each non-null leaf its cached text.
void JSONWriter::Rewrite(JSONNode& root, JSONArena* arena) {
    if (!root.IsContainer()) return;
    // Slices keep the address of this slot, not of out, whose buffer moves as it grows. They
    // cannot be viewed until the slot is filled at the end.
    const char** text = arena ? arena->NewTextSlot() : nullptr;
    std::string out;
    struct Open {
        JSONNode* node;
        std::size_t next;
        std::size_t start;
    };
    std::vector<Open> open;
    auto push = [&](JSONNode* n) {
        open.push_back({n, 0, out.size()});
        out.push_back(n->list ? '[' : '{');
    };
    push(&root);
    while (!open.empty()) {
        JSONNode* n = open.back().node;
        const std::size_t count = n->list ? n->list->size() : n->dict->size();
        const std::size_t i = open.back().next;
        if (i == count) {
            out.push_back(n->list ? ']' : '}');
            const std::size_t start = open.back().start;
            // Offsets and lengths have 32 bits. A container that ends past that limit gets a
            // string of its own, while the ones closed before it keep their slices.
            if (text && out.size() <= UINT32_MAX) {
                n->jsonStr.AssignSlice(text, start, out.size() - start);
            } else {
                n->jsonStr.Assign(out.substr(start));
            }
            open.pop_back();
            continue;
        }
        // Must come before push, which puts another entry on top and may move the stack's storage.
        ++open.back().next;
        if (i > 0) out.push_back(',');
        const JSON* child;
        if (n->list) {
            child = &(*n->list)[i];
        } else {
            const auto& e = n->dict->entry(i);
            AppendString(out, e.first);
            out.push_back(':');
            child = &e.second;
        }
        JSONNode* c = child->node().get();
        if (c && c->IsContainer()) {
            push(c);
        } else {
            AppendChild(out, *child);
        }
    }
    if (!text) return;
    // The slices point into the text from here on.
    auto bytes = std::make_unique_for_overwrite<char[]>(out.size());
    std::memcpy(bytes.get(), out.data(), out.size());
    *text = arena->Keep(std::move(bytes));
}

}  // namespace vorn
