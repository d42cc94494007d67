#include "client/data/JSONReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "client/data/JSONEscape.h"
#include "client/data/JSONNode.h"
#include "client/data/JSONUtf8.h"
#include "client/data/JSONWriter.h"

namespace vorn {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the run of plain bytes starting at p: sixteen bytes at a time
// with SSE2 (every x86-64 has it), else eight at a time in a word, while no
// byte needs attention.
const char* SkipPlain(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i del = _mm_set1_epi8(0x7F);
    // Signed compare: bytes of 0x80 and up are negative, so they count as
    // below 0x20 too, and stop the run like the control characters.
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, del), _mm_cmplt_epi8(v, space)));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t special = hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\')) |
                                      hasZero(w ^ (kOnes * 0x7F)) | ((w - kOnes * 0x20) & ~w) |
                                      (w & kHigh);
        if ((special & kHigh) != 0) break;
        p += 8;
    }
#endif
    while (p < end && JSONEscape::IsPlain(static_cast<unsigned char>(*p))) ++p;
    return p;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits at `at` (before `end`) as one UTF-16 unit.
bool Hex4(const char* at, const char* end, unsigned& unit) {
    if (end - at < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = HexValue(at[i]);
        if (h < 0) return false;
        unit = unit * 16 + static_cast<unsigned>(h);
    }
    return true;
}

// The character of a one-letter escape (\" \\ \/ \b \f \n \r \t), or 0.
char32_t SimpleEscape(char e) {
    switch (e) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '/':
            return '/';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}

// A well-formed two- or three-byte UTF-8 sequence at p (lead byte `lead`,
// at least 0x80): its code point and length; 0 for anything else (four-byte
// forms, ill-formed bytes, encoded surrogates), which JSONUtf8 decodes.
inline int DecodeShort(const char* p, const char* end, unsigned lead, char32_t& cp) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (end - p < 2 || (u[1] & 0xC0) != 0x80) return 0;
        cp = ((lead & 0x1F) << 6) | (u[1] & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (end - p < 3 || (u[1] & 0xC0) != 0x80 || (u[2] & 0xC0) != 0x80) return 0;
        cp = ((lead & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return 3;
    }
    return 0;
}

// The value of a decimal number text that from_chars reports out of range:
// infinity when its magnitude is too large, zero when too small.
double OutOfRange(std::string_view t) {
    const bool negative = !t.empty() && t[0] == '-';
    std::size_t i = negative ? 1 : 0;
    std::size_t intEnd = i;
    while (intEnd < t.size() && IsDigit(t[intEnd])) ++intEnd;
    long long position = static_cast<long long>(intEnd - i) - 1;  // power of ten of digit i
    bool found = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (t[i] == '.') continue;
        if (t[i] != '0') {
            found = true;
            break;
        }
        --position;
    }
    while (i < t.size() && t[i] != 'e' && t[i] != 'E') ++i;
    long long exponent = 0;
    if (i < t.size()) {
        ++i;
        const bool expNegative = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        for (; i < t.size(); ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (t[i] - '0');
        }
        if (expNegative) exponent = -exponent;
    }
    const double zero = negative ? -0.0 : 0.0;
    if (!found) return zero;
    const double inf = std::numeric_limits<double>::infinity();
    return position + exponent > 0 ? (negative ? -inf : inf) : zero;
}

// The output text: a plain growable buffer, so that the hot path is a bounds
// check and a store (and nothing is zero-filled first).
class Out {
  public:
    void Reserve(std::size_t n) {
        if (cap_ < n) Resize(n);
    }
    std::size_t size() const { return size_; }
    const char* data() const { return data_.get(); }
    void Put(char c) {
        if (size_ == cap_) Resize(cap_ * 2 + 64);
        data_[size_++] = c;
    }
    void Append(const char* p, std::size_t n) {
        char* at = Room(n);
        std::memcpy(at, p, n);
        size_ += n;
    }
    // Space for n more bytes, kept with Commit.
    char* Room(std::size_t n) {
        if (cap_ - size_ < n) Resize(std::max(cap_ * 2, size_ + n) + 64);
        return data_.get() + size_;
    }
    void Commit(std::size_t n) { size_ += n; }
    // Hands the text over.
    std::unique_ptr<char[]> Take() {
        cap_ = size_ = 0;
        return std::move(data_);
    }

  private:
    [[gnu::noinline]] void Resize(std::size_t n) {
        auto bigger = std::make_unique_for_overwrite<char[]>(n);
        if (size_) std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        cap_ = n;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t cap_ = 0;
};

struct Frame {
    std::shared_ptr<JSONNode> node;
    std::size_t start;    // where the container's text starts in the output
    std::size_t scratch;  // where its children start on the scratch stack
};

class Reader {
  public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        // The nodes hold the arena from here on.
        if (arena_) arena_->Release();
    }

    std::shared_ptr<JSONNode> Run(std::string_view given) {
        SkipSpace();
        const auto size = static_cast<std::size_t>(end_ - p_);
        // A document that is one scalar keeps its text in its node alone and
        // its node in the pool; a container and its children share an arena.
        if (p_ < end_ && (*p_ == '{' || *p_ == '[') && size <= UINT32_MAX) {
            arena_ = JSONArena::New(size);
            text_ = arena_->NewTextSlot();
        }
        out_.Reserve(size + size / 8 + 64);
        std::shared_ptr<JSONNode> value = ReadDocument();
        if (arena_) *text_ = arena_->Keep(out_.Take());
        if (!value) return value;
        if (repeatedKeys_) JSONWriter::Rewrite(*value, arena_);
        if (!given.empty()) KeepGiven(*value, given);
        return value;
    }

  private:
    // The root's text as it was given, whitespace and all.
    void KeepGiven(JSONNode& root, std::string_view given) {
        if (!arena_) {
            root.jsonStr.Assign(given.data(), given.size());
            return;
        }
        auto bytes = std::make_unique_for_overwrite<char[]>(given.size());
        std::memcpy(bytes.get(), given.data(), given.size());
        const char** slot = arena_->NewTextSlot();
        *slot = arena_->Keep(std::move(bytes));
        root.jsonStr.AssignSlice(slot, 0, given.size());
    }

    std::shared_ptr<JSONNode> ReadDocument() {
        std::shared_ptr<JSONNode> value;
        for (;;) {
            // A value starts here.
            if (p_ == end_) return nullptr;
            const char c = *p_;
            if (c == '{' || c == '[') {
                if (stack_.size() >= JSONReader::kMaxDepth) return nullptr;
                const bool isObject = c == '{';
                auto node = NewNode(isObject ? JSONTYPE::DICT : JSONTYPE::LIST);
                stack_.push_back(
                    {std::move(node), out_.size(), isObject ? entries_.size() : items_.size()});
                out_.Put(c);
                ++p_;
                SkipSpace();
                if (p_ == end_) return nullptr;
                if (*p_ == (isObject ? '}' : ']')) {
                    out_.Put(*p_++);
                    value = Close();
                } else if (isObject) {
                    if (!ReadKey()) return nullptr;
                    continue;
                } else {
                    continue;
                }
            } else {
                value = ReadScalar();
                if (!value) return nullptr;
            }
            // A value is complete: hand it to its container, closing every
            // container that ends after it.
            for (;;) {
                if (stack_.empty()) {
                    SkipSpace();
                    return p_ == end_ ? value : nullptr;
                }
                const bool isObject = stack_.back().node->type == JSONTYPE::DICT;
                if (isObject) {
                    entries_.back().second = JSON(std::move(value));
                } else {
                    items_.push_back(JSON(std::move(value)));
                }
                SkipSpace();
                if (p_ == end_) return nullptr;
                const char next = *p_;
                if (next == ',') {
                    ++p_;
                    out_.Put(',');
                    SkipSpace();
                    if (isObject && !ReadKey()) return nullptr;
                    break;
                }
                if (next != (isObject ? '}' : ']')) return nullptr;
                ++p_;
                out_.Put(next);
                value = Close();
            }
        }
    }

    // Works on a local copy of the position: the compiler cannot keep a
    // member in a register across stores through char pointers.
    void SkipSpace() {
        const char* p = p_;
        const char* end = end_;
        while (p < end) {
            const char c = *p;
            if (c == ' ') {
                ++p;
                // Indentation comes in runs: skip eight spaces at a time.
                std::uint64_t word;
                while (end - p >= 8 && (std::memcpy(&word, p, 8), word == 0x2020202020202020ull)) {
                    p += 8;
                }
            } else if (c == '\n' || c == '\r' || c == '\t') {
                ++p;
            } else {
                break;
            }
        }
        p_ = p;
    }

    std::shared_ptr<JSONNode> NewNode(JSONTYPE type) {
        auto node = JSONNode::New(arena_);
        node->type = type;
        if (!stack_.empty()) node->parent = stack_.back().node;
        return node;
    }

    void SetText(JSONNode& node, std::size_t start) {
        const std::size_t length = out_.size() - start;
        if (!arena_ || out_.size() > UINT32_MAX) {
            node.jsonStr.Assign(out_.data() + start, length);
        } else {
            node.jsonStr.AssignSlice(text_, start, length);
        }
    }

    // Ends the innermost container: its children move from the scratch stack
    // into a container of exactly their number.
    std::shared_ptr<JSONNode> Close() {
        std::shared_ptr<JSONNode> node = std::move(stack_.back().node);
        const std::size_t start = stack_.back().start;
        const std::size_t scratch = stack_.back().scratch;
        stack_.pop_back();
        if (node->type == JSONTYPE::DICT) {
            auto first = entries_.begin() + static_cast<std::ptrdiff_t>(scratch);
            node->dict = JSONNode::NewMap(arena_);
            if (!node->dict->append_moved(first, entries_.end())) {
                // The text written so far holds both entries: the whole
                // document is written again once it is complete.
                repeatedKeys_ = true;
            }
            entries_.erase(first, entries_.end());
        } else {
            auto first = items_.begin() + static_cast<std::ptrdiff_t>(scratch);
            node->list = JSONNode::NewList(arena_, std::make_move_iterator(first),
                                           std::make_move_iterator(items_.end()));
            items_.erase(first, items_.end());
        }
        SetText(*node, start);
        return node;
    }

    // A key and its colon; the key waits on the scratch stack for its value.
    bool ReadKey() {
        if (p_ == end_ || *p_ != '"') return false;
        entries_.emplace_back(std::string(), JSON(nullptr));
        if (!ReadString(&entries_.back().first)) return false;
        SkipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        out_.Put(':');
        SkipSpace();
        return true;
    }

    std::shared_ptr<JSONNode> ReadScalar() {
        switch (*p_) {
            case '"': {
                auto node = NewNode(JSONTYPE::SRT);
                const std::size_t start = out_.size();
                // Inside a document the value is decoded from the text when
                // somebody asks for it; a document that is one string keeps
                // it at once (its own text stays as it was given).
                const bool inside = !stack_.empty();
                std::string value;
                if (!ReadString(inside ? nullptr : &value)) return nullptr;
                if (inside) {
                    node->strPending = true;
                } else {
                    node->SetString(std::move(value));
                }
                SetText(*node, start);
                return node;
            }
            case 't':
                return ReadLiteral("true", JSONTYPE::BOOL, true);
            case 'f':
                return ReadLiteral("false", JSONTYPE::BOOL, false);
            case 'n':
                return ReadLiteral("null", JSONTYPE::NULL_, false);
            default:
                return ReadNumber();
        }
    }

    std::shared_ptr<JSONNode> ReadLiteral(std::string_view word, JSONTYPE type, bool boo) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::memcmp(p_, word.data(), word.size()) != 0) {
            return nullptr;
        }
        p_ += word.size();
        auto node = NewNode(type);
        node->boo = boo;
        const std::size_t start = out_.size();
        out_.Append(word.data(), word.size());
        SetText(*node, start);
        return node;
    }

    void SkipDigits() {
        while (p_ < end_ && IsDigit(*p_)) ++p_;
    }

    std::shared_ptr<JSONNode> ReadNumber() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_) return nullptr;
        if (*p_ == '0') {
            ++p_;
        } else if (IsDigit(*p_)) {
            SkipDigits();
        } else {
            return nullptr;
        }
        bool fraction = false;
        bool exponent = false;
        if (p_ < end_ && *p_ == '.') {
            fraction = true;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return nullptr;
            SkipDigits();
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            exponent = true;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return nullptr;
            SkipDigits();
        }
        const std::size_t textStart = out_.size();
        char* text = out_.Room(JSONWriter::kMaxNumberText);
        std::size_t length;
        std::shared_ptr<JSONNode> node;
        if (fraction) {
            node = NewNode(JSONTYPE::DOUBLE);
            double value = 0;
            if (std::from_chars(start, p_, value).ec != std::errc()) {
                value = OutOfRange(std::string_view(start, static_cast<std::size_t>(p_ - start)));
            }
            length = JSONWriter::WriteDouble(value, JSONWriter::kDoubleDigits, text);
            node->numD = value;
            // The value as its 15-digit text reads back.
            if (std::isfinite(value)) std::from_chars(text, text + length, node->numD);
        } else {
            node = NewNode(JSONTYPE::LONG);
            std::int64_t value = 0;
            if (!exponent && std::from_chars(start, p_, value).ec == std::errc()) {
                node->numL = value;
            }
            if (node->numL != 0) {
                // The number as written: the grammar allows no other form.
                length = static_cast<std::size_t>(p_ - start);
                std::memcpy(text, start, length);
            } else {
                text[0] = '0';
                length = 1;
            }
        }
        out_.Commit(length);
        SetText(*node, textStart);
        return node;
    }

    bool ReadHex4(unsigned& unit) {
        if (!Hex4(p_, end_, unit)) return false;
        p_ += 4;
        return true;
    }

    void PutChar(char32_t cp) {
        out_.Commit(JSONWriter::EscapeChar(cp, out_.Room(JSONWriter::kMaxCharText)));
    }

    bool ReadEscape(std::string* value) {
        ++p_;  // the backslash
        if (p_ == end_) return false;
        const char e = *p_++;
        char32_t cp = SimpleEscape(e);
        if (e == 'u') {
            unsigned unit;
            if (!ReadHex4(unit)) return false;
            cp = unit;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                cp = JSONUtf8::kReplacement;
                const char* save = p_;
                unsigned low;
                if (end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u' && (p_ += 2, ReadHex4(low)) &&
                    low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    p_ = save;  // whatever follows is read on its own
                }
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                cp = JSONUtf8::kReplacement;
            }
        } else if (cp == 0) {
            return false;
        }
        if (value) JSONUtf8::Append(*value, cp);
        PutChar(cp);
        return true;
    }

    // At the opening quote; appends the compact text to the output and, when
    // value is given, the unescaped string to it.
    bool ReadString(std::string* value) {
        ++p_;
        out_.Put('"');
        for (;;) {
            const char* run = p_;
            const char* p = SkipPlain(p_, end_);
            p_ = p;
            if (p_ > run) {
                const auto n = static_cast<std::size_t>(p_ - run);
                if (value) value->append(run, n);
                out_.Append(run, n);
            }
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                out_.Put('"');
                return true;
            }
            if (c == '\\') {
                if (!ReadEscape(value)) return false;
            } else if (c < 0x20) {
                return false;
            } else if (c == 0x7F) {
                if (value) value->push_back(static_cast<char>(c));
                PutChar(c);
                ++p_;
            } else if (char32_t unit; const int n = DecodeShort(p_, end_, c, unit)) {
                // Text in other scripts is runs of these: the common forms
                // are decoded and escaped here, without the general path.
                if (value) value->append(p_, static_cast<std::size_t>(n));
                JSONEscape::PutUnit(out_.Room(6), static_cast<unsigned>(unit));
                out_.Commit(6);
                p_ += n;
            } else {
                const char* seq = p_;
                const char32_t cp = JSONUtf8::Decode(p_, end_);
                if (value) {
                    if (cp == JSONUtf8::kReplacement) {
                        JSONUtf8::Append(*value, cp);
                    } else {
                        value->append(seq, static_cast<std::size_t>(p_ - seq));
                    }
                }
                PutChar(cp);
            }
        }
    }

    const char* p_;
    const char* end_;
    JSONArena* arena_ = nullptr;
    const char** text_ = nullptr;  // where the document's compact text will be
    Out out_;
    std::vector<Frame> stack_;
    // Children of the open containers, innermost last.
    std::vector<JSON> items_;
    std::vector<std::pair<std::string, JSON>> entries_;
    bool repeatedKeys_ = false;
};

}  // namespace

std::shared_ptr<JSONNode> JSONReader::Read(std::string_view text) {
    return Reader(text).Run({});
}

std::shared_ptr<JSONNode> JSONReader::ReadKeepingText(std::string_view text) {
    return Reader(text).Run(text);
}

std::string JSONReader::DecodeString(std::string_view quoted) {
    std::string value;
    if (quoted.size() < 2) return value;
    value.reserve(quoted.size() - 2);
    const char* p = quoted.data() + 1;
    const char* end = quoted.data() + quoted.size() - 1;
    while (p < end) {
        const char* run = p;
        while (p < end && *p != '\\') ++p;
        value.append(run, static_cast<std::size_t>(p - run));
        if (p == end || end - p < 2) break;
        const char e = p[1];
        p += 2;
        char32_t cp = JSONUtf8::kReplacement;
        unsigned unit;
        if (e == 'u') {
            // Bad hex digits give the replacement character.
            if (Hex4(p, end, unit)) {
                p += 4;
                cp = unit;
                unsigned low;
                if (unit >= 0xD800 && unit <= 0xDBFF && end - p >= 6 && p[0] == '\\' &&
                    p[1] == 'u' && Hex4(p + 2, end, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    p += 6;
                } else if (unit >= 0xD800 && unit <= 0xDFFF) {
                    cp = JSONUtf8::kReplacement;
                }
            }
        } else {
            // Anything else stands for itself.
            cp = SimpleEscape(e);
            if (cp == 0) cp = static_cast<unsigned char>(e);
        }
        JSONUtf8::Append(value, cp);
    }
    return value;
}

}  // namespace vorn
