#pragma once

#include <string>
#include <string_view>

namespace vorn {

// Text compression for the log upload and for compressed server responses:
// one gzip member (RFC 1952) carried as standard Base64 (RFC 4648).

// The UTF-8 bytes of `text` as one gzip member, in Base64.
std::string CompressString(std::string_view text);

// The inverse of CompressString. Throws std::runtime_error when the text is
// not Base64 of a whole, intact gzip member.
std::string DecompressString(std::string_view base64);

std::string Base64Encode(std::string_view bytes);
// Throws std::runtime_error on characters outside the alphabet or a bad length.
std::string Base64Decode(std::string_view text);

std::string GzipCompress(std::string_view bytes);
// Expands one gzip member; throws std::runtime_error on a damaged member.
std::string GzipExpand(std::string_view member);

}  // namespace vorn
