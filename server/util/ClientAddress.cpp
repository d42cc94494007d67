/*
 * Parses an address and reduces it to the text used as a limit key.
 */
#include "server/util/ClientAddress.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace server {

std::string ClientAddressKey(std::string_view address) {
    boost::system::error_code ec;
    auto parsed = boost::asio::ip::make_address(std::string(address), ec);
    if (ec) return std::string(address);
    // Unwrapped first; otherwise mapped IPv4 clients would all share one /64 key.
    if (parsed.is_v6() && parsed.to_v6().is_v4_mapped()) {
        parsed = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6());
    }
    if (parsed.is_v4()) return parsed.to_string();
    auto bytes = parsed.to_v6().to_bytes();
    // Clears the last 8 of 16 bytes, the host half.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

}  // namespace server
