/*
 * Masks unprintable bytes; the "..." of a cut text comes on top of maxLength.
 */
#include "server/util/LogText.h"

namespace server {

std::string LogText::Printable(std::string_view text, std::size_t maxLength) {
    std::string out;
    for (char c : text.substr(0, maxLength)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (text.size() > maxLength) out += "...";
    return out;
}

}  // namespace server
