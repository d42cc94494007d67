#pragma once

#include <map>
#include <string>
#include <vector>

namespace server_test {

// Reads a bank the way the device does: cut at degree signs, skip the
// preamble, then category id and block in turns, blocks cut at newlines.
inline std::map<std::string, std::vector<std::string>> ReadBank(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find("\xC2\xB0", start);
        pieces.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 2;
    }
    std::map<std::string, std::vector<std::string>> bank;
    for (std::size_t i = 2; i - 1 < pieces.size(); i += 2) {
        std::vector<std::string> lines;
        std::size_t s = 0;
        const std::string& block = i < pieces.size() ? pieces[i] : std::string();
        for (;;) {
            const std::size_t nl = block.find('\n', s);
            lines.push_back(block.substr(s, nl == std::string::npos ? std::string::npos : nl - s));
            if (nl == std::string::npos) break;
            s = nl + 1;
        }
        bank[pieces[i - 1]] = lines;
    }
    return bank;
}

// The id of a question line, found the way the device finds it: the text
// after the first "id": up to the next comma.
inline int LineId(const std::string& line) {
    const auto at = line.find("id\":");
    if (at == std::string::npos) return -1;
    const auto comma = line.find(',', at);
    return std::stoi(line.substr(at + 4, comma - at - 4));
}

}  // namespace server_test
