#include "client/profile/ProfilePerformance.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "client/core/GameStaticData.h"

namespace vorn {

namespace {

constexpr int kMaxCategoryId = 99;

// The id as a number; nullopt for ids that are not plain numbers ("enem").
std::optional<int> NumericId(const std::string& id) {
    int value = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (ec != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

}  // namespace

std::vector<ProfilePerformance::CategoryShare> ProfilePerformance::Order(const JSON& scores) {
    std::vector<std::pair<int, CategoryShare>> rows;
    for (const auto& [id, color] : GameStaticData::categoryColors()) {
        const auto number = NumericId(id);
        if (!number || *number == 0 || *number > kMaxCategoryId) continue;
        const JSON entry = scores.IsMap() ? scores[id] : JSON();
        const double answers = entry["total_answers"].AsDouble();
        const double share = answers > 0 ? entry["total_corrects"].AsDouble() / answers : 0.0;
        rows.push_back({*number, {id, share}});
    }
    // The colour table's order is the ids' numeric order ("1" .. "14", then
    // what the catalogue adds), not the map's text order ("1", "10", ...).
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second.share > b.second.share; });
    std::vector<CategoryShare> ordered;
    for (auto& row : rows) ordered.push_back(std::move(row.second));
    return ordered;
}

std::string ProfilePerformance::TopPercent(double share) {
    // nearbyint rounds in the default mode, a half to the even neighbour.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long long percent = std::llrint(share * 100.0);
    std::fesetround(previous);
    return std::to_string(percent) + "%";
}

std::string ProfilePerformance::FullPercent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", share * 100.0);
    return std::string(text) + "%";
}

std::string ProfilePerformance::UpperCase(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE (but not U+00F7, the division sign): minus 0x20.
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
                out[i + 1] = static_cast<char>(next - 0x20);
            }
            ++i;
        }
    }
    return out;
}

}  // namespace vorn
