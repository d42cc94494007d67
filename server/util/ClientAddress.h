#pragma once

#include <string>
#include <string_view>

namespace server {

// What a client address counts as for the per-address limits: an IPv6
// address by its /64 network (one host usually holds all of it), IPv4 (also
// when mapped into IPv6) as it is. Text that is no address stays as it is.
std::string ClientAddressKey(std::string_view address);

}  // namespace server
