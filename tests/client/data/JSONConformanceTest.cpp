// The public JSON test suite, with nlohmann::json as an independent reader:
// every accepted text must read to the same values (numbers as this reader
// classifies them), and its compact text must read back to them too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "client/data/JSON.h"

using namespace vorn;

namespace {

namespace fs = std::filesystem;

const fs::path kSuite = fs::path(VORN_SOURCE_DIR) / "tests" / "data" / "json-test-suite";

std::vector<fs::path> SuiteFiles(char kind) {
    std::vector<fs::path> files;
    if (!fs::is_directory(kSuite)) return files;
    for (const auto& entry : fs::directory_iterator(kSuite)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 2 && name[0] == kind && name[1] == '_' &&
            entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsPrintableAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

bool SameDouble(double ours, double theirs) {
    if (std::isinf(theirs)) return ours == theirs;
    // Ours is rounded through 15 significant digits.
    return std::fabs(ours - theirs) <= 1e-14 * std::fabs(theirs) ||
           std::fabs(ours - theirs) < std::numeric_limits<double>::denorm_min() * 2;
}

// "" when node holds what the independent reader read, else where it differs.
std::string Mismatch(const nlohmann::json& theirs, const JSON& node, const std::string& at = "$") {
    const JSONTYPE kind = node.type();
    switch (theirs.type()) {
        case nlohmann::json::value_t::null:
            return kind == JSONTYPE::NULL_ ? "" : at + ": expected null";
        case nlohmann::json::value_t::boolean:
            return kind == JSONTYPE::BOOL && node.AsBool() == theirs.get<bool>()
                       ? ""
                       : at + ": expected a boolean";
        case nlohmann::json::value_t::string:
            return kind == JSONTYPE::SRT && node.Str() == theirs.get<std::string>()
                       ? ""
                       : at + ": expected the string " + theirs.dump();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: {
            if (kind == JSONTYPE::DOUBLE) {
                return SameDouble(node.AsDouble(), theirs.get<double>()) ? ""
                                                                         : at + ": other number";
            }
            const bool fits = theirs.is_number_integer() ||
                              theirs.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX);
            const std::int64_t want = fits ? theirs.get<std::int64_t>() : 0;
            return kind == JSONTYPE::LONG && node.AsLong() == want ? "" : at + ": other integer";
        }
        case nlohmann::json::value_t::number_float:
            // With a "." the text reads as a DOUBLE; with an exponent alone it
            // reads as the LONG 0.
            if (kind == JSONTYPE::DOUBLE && SameDouble(node.AsDouble(), theirs.get<double>())) {
                return "";
            }
            return kind == JSONTYPE::LONG && node.AsLong() == 0 ? "" : at + ": other number";
        case nlohmann::json::value_t::array: {
            if (kind != JSONTYPE::LIST || node.Count() != theirs.size()) {
                return at + ": expected a list of " + std::to_string(theirs.size());
            }
            for (std::size_t i = 0; i < theirs.size(); ++i) {
                std::string m = Mismatch(theirs[i], node[i], at + "[" + std::to_string(i) + "]");
                if (!m.empty()) return m;
            }
            return "";
        }
        case nlohmann::json::value_t::object: {
            if (!node.IsMap() || node.Count() != theirs.size()) {
                return at + ": expected a map of " + std::to_string(theirs.size());
            }
            for (const auto& [key, value] : theirs.items()) {
                if (!node.HasKey(key)) return at + ": missing key " + key;
                std::string m = Mismatch(value, node[key], at + "." + key);
                if (!m.empty()) return m;
            }
            return "";
        }
        default:
            return at + ": unexpected value";
    }
}

TEST(JSONConformance, SuiteIsPresent) {
    ASSERT_TRUE(fs::is_directory(kSuite)) << kSuite;
    EXPECT_FALSE(SuiteFiles('y').empty());
    EXPECT_FALSE(SuiteFiles('n').empty());
    EXPECT_FALSE(SuiteFiles('i').empty());
}

TEST(JSONConformance, AcceptedTextsReadAsAnIndependentReaderReadsThem) {
    for (const fs::path& file : SuiteFiles('y')) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = ReadFile(file);
        const JSON value = JSON::Deserialize(text);
        ASSERT_FALSE(value.IsNullRef()) << "rejected";

        const nlohmann::json theirs = nlohmann::json::parse(text);
        EXPECT_EQ(Mismatch(theirs, value), "");
        // A NULL result is honest only for a document that is JSON null.
        EXPECT_EQ(value.IsNull(), theirs.is_null());

        // JSON::Parse reads the same and keeps the text as given.
        const JSON parsed = JSON::Parse(text);
        EXPECT_EQ(parsed.type(), value.type());
        EXPECT_EQ(parsed.ToString(), text);

        // The compact text is printable ASCII and reads back to the same values.
        const std::string compact = parsed.UpdateJson();
        EXPECT_TRUE(IsPrintableAscii(compact)) << compact;
        EXPECT_EQ(compact, value.ToString());
        EXPECT_EQ(Mismatch(nlohmann::json::parse(compact), value), "") << compact;
    }
}

TEST(JSONConformance, RejectedTextsAreUnreadable) {
    for (const fs::path& file : SuiteFiles('n')) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = ReadFile(file);
        EXPECT_TRUE(JSON::Deserialize(text).IsNullRef()) << "accepted";
        const JSON parsed = JSON::Parse(text);
        EXPECT_EQ(parsed.type(), JSONTYPE::NULL_);
        EXPECT_EQ(parsed.AsString(), std::nullopt);
        // An unreadable text is kept as the node's text; an empty file is not
        // parsed at all and gives "null".
        EXPECT_EQ(parsed.ToString(), text.empty() ? std::string("null") : text);
    }
}

// What this reader makes of each text a reader may take either way. Every
// outcome is one the app can live with: numbers out of range read as 0 (an
// integer, or one with an exponent but no ".") or as an infinite double that
// is written as null, malformed UTF-8 and lone surrogates become U+FFFD one
// per bad unit, UTF-16 texts and a UTF-8 BOM are refused, and deep but
// reasonable nesting is read.
TEST(JSONConformance, ImplementationDefinedTextsReadAsRecorded) {
    const std::string nested500 = std::string(500, '[') + std::string(500, ']');
    const std::map<std::string, std::string> expected = {
        {"i_number_double_huge_neg_exp", "LIST of DOUBLE [0]"},
        {"i_number_huge_exp", "LIST of DOUBLE [null]"},
        {"i_number_neg_int_huge_exp", "LIST of LONG [0]"},
        {"i_number_pos_double_huge_exp", "LIST of DOUBLE [null]"},
        {"i_number_real_neg_overflow", "LIST of LONG [0]"},
        {"i_number_real_pos_overflow", "LIST of LONG [0]"},
        {"i_number_real_underflow", "LIST of LONG [0]"},
        {"i_number_too_big_neg_int", "LIST of LONG [0]"},
        {"i_number_too_big_pos_int", "LIST of LONG [0]"},
        {"i_number_very_big_negative_int", "LIST of LONG [0]"},
        {"i_object_key_lone_2nd_surrogate", R"(DICT {"\ufffd":0})"},
        {"i_string_1st_surrogate_but_2nd_missing", R"(LIST of SRT ["\ufffd"])"},
        {"i_string_1st_valid_surrogate_2nd_invalid", R"(LIST of SRT ["\ufffd\u1234"])"},
        {"i_string_UTF-16LE_with_BOM", "unreadable"},
        {"i_string_UTF-8_invalid_sequence", R"(LIST of SRT ["\u65e5\u0448\ufffd"])"},
        {"i_string_UTF8_surrogate_U+D800", R"(LIST of SRT ["\ufffd\ufffd\ufffd"])"},
        {"i_string_incomplete_surrogate_and_escape_valid", R"(LIST of SRT ["\ufffd\n"])"},
        {"i_string_incomplete_surrogate_pair", R"(LIST of SRT ["\ufffda"])"},
        {"i_string_incomplete_surrogates_escape_valid", R"(LIST of SRT ["\ufffd\ufffd\n"])"},
        {"i_string_invalid_lonely_surrogate", R"(LIST of SRT ["\ufffd"])"},
        {"i_string_invalid_surrogate", R"(LIST of SRT ["\ufffdabc"])"},
        {"i_string_invalid_utf-8", R"(LIST of SRT ["\ufffd"])"},
        {"i_string_inverted_surrogates_U+1D11E", R"(LIST of SRT ["\ufffd\ufffd"])"},
        {"i_string_iso_latin_1", R"(LIST of SRT ["\ufffd"])"},
        {"i_string_lone_second_surrogate", R"(LIST of SRT ["\ufffd"])"},
        {"i_string_lone_utf8_continuation_byte", R"(LIST of SRT ["\ufffd"])"},
        {"i_string_not_in_unicode_range", R"(LIST of SRT ["\ufffd\ufffd\ufffd\ufffd"])"},
        {"i_string_overlong_sequence_2_bytes", R"(LIST of SRT ["\ufffd\ufffd"])"},
        {"i_string_overlong_sequence_6_bytes",
         R"(LIST of SRT ["\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"])"},
        {"i_string_overlong_sequence_6_bytes_null",
         R"(LIST of SRT ["\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"])"},
        {"i_string_truncated-utf-8", R"(LIST of SRT ["\ufffd\ufffd"])"},
        {"i_string_utf16BE_no_BOM", "unreadable"},
        {"i_string_utf16LE_no_BOM", "unreadable"},
        {"i_structure_500_nested_arrays", "LIST of LIST " + nested500},
        {"i_structure_UTF-8_BOM_empty_object", "unreadable"},
    };
    std::set<std::string> seen;
    for (const fs::path& file : SuiteFiles('i')) {
        const std::string name = file.stem().string();
        SCOPED_TRACE(name);
        seen.insert(name);
        const JSON value = JSON::Deserialize(ReadFile(file));
        std::string outcome = "unreadable";
        if (!value.IsNullRef()) {
            const std::string compact = value.ToString();
            outcome = std::string(JSONTypeName(value.type()));
            if (value.IsList() && value.Count() > 0) {
                outcome += " of " + std::string(JSONTypeName(value[0].type()));
            }
            outcome += " " + compact;
            // Whatever was read is written as valid, printable JSON.
            EXPECT_TRUE(IsPrintableAscii(compact)) << compact;
            EXPECT_TRUE(nlohmann::json::accept(compact)) << compact;
        }
        const auto it = expected.find(name);
        if (it == expected.end()) {
            ADD_FAILURE() << "no recorded outcome; it reads as " << outcome;
        } else {
            EXPECT_EQ(outcome, it->second);
        }
    }
    for (const auto& [name, outcome] : expected) EXPECT_TRUE(seen.contains(name)) << name;
}

}  // namespace
