/*
 * Turns text into gzip data written as Base64, and back. CompressString compresses and then
 * encodes; DecompressString decodes and then expands. Failures in either direction are reported as
 * std::runtime_error, so callers get a complete result or an exception, not partial data.
 */
#include "client/data/Compress.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace vorn {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGzipWindowBits = 15 + 16;  // zlib's switch for a gzip wrapper
// The trailer's size field is only a hint for the first allocation: it comes
// from outside and is taken modulo 2^32, so it is capped and never trusted.
constexpr std::uint32_t kMaxSizeHint = 8u << 20;

// Inverts the alphabet at compile time; -1 marks bytes that are not Base64 symbols. Indexes go
// through unsigned char, so bytes above 127 stay within the 256 entries.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Every started group of three bytes gives four characters: 4 bytes reserve (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" gives 19, 22, 5, 46, which
        // is "TWFu".
        std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One byte left fills two symbols, the second padded with zero bits: "M" becomes "TQ==".
    if (rest == 1) {
        std::uint32_t v = at(i) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t v = at(i) << 16 | at(i + 1) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t symbols = 0;
    std::size_t padding = 0;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;  // line-wrapped senders
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) throw std::runtime_error("Base64: data after padding");
        std::int8_t v = kDecode[static_cast<unsigned char>(c)];
        if (v < 0) throw std::runtime_error("Base64: invalid character");
        ++symbols;
        // Old bits fall off the top of the unsigned value harmlessly, as at most 12 of the low
        // bits are still needed.
        acc = acc << 6 | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(acc >> bits & 0xFF);
        }
    }
    // A single leftover symbol holds only 6 bits, too few for a byte. Padding may be left out, but
    // if present it must complete the group: "TQ" and "TQ==" pass, "TQ=" does not.
    if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0)) {
        throw std::runtime_error("Base64: bad length");
    }
    return out;
}

std::string GzipCompress(std::string_view bytes) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("gzip: deflateInit2 failed");
    }
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can finish
    // the stream, and any result but Z_STREAM_END is an error.
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
    return out;
}

std::string GzipExpand(std::string_view member) {
    // A gzip header takes 10 bytes and the trailer 8. The check also keeps the read of the last
    // four bytes inside the data.
    if (member.size() < 18) throw std::runtime_error("gzip: member too short");
    const auto* tail = reinterpret_cast<const unsigned char*>(member.data() + member.size() - 4);
    // The size is stored lowest byte first: 0, 1, 0, 0 means 256.
    std::uint32_t sizeHint =
        tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<std::uint32_t>(tail[3]) << 24;

    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK)
        throw std::runtime_error("gzip: inflateInit2 failed");
    std::string out;
    // At least 64 bytes, because the doubling below could never grow an empty buffer.
    out.resize(std::max<std::size_t>(std::min(sizeHint, kMaxSizeHint), 64));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    zs.avail_in = static_cast<uInt>(member.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out == out.size()) out.resize(out.size() * 2);
        // Computed anew each round, since resize may have moved the buffer.
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + zs.total_out);
        zs.avail_out = static_cast<uInt>(out.size() - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // truncated input
        if (rc == Z_BUF_ERROR) rc = Z_OK;                  // only needed more room
    }
    out.resize(zs.total_out);
    // Released before the result is checked, so the throw below does not leak zlib's state.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: damaged or truncated member");
    return out;
}

std::string CompressString(std::string_view text) {
    return Base64Encode(GzipCompress(text));
}

std::string DecompressString(std::string_view base64) {
    return GzipExpand(Base64Decode(base64));
}

}  // namespace vorn
