/*
 * Packs and unpacks a gzip member held in memory with zlib. Compress sizes its output for the
 * worst case and deflates in one call, while Expand grows its output chunk by chunk under a limit.
 * Both release the zlib state before they throw or return on a failed run.
 */
#include "server/util/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace server {

namespace {
constexpr int kGzipWindowBits = 15 + 16;  // zlib's "gzip wrapper" flag
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

std::string Gzip::Compress(std::string_view bytes) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string out;
    // A single deflate call with Z_FINISH needs room for the whole result, which deflateBound
    // estimates from above.
    out.resize(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const std::size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(produced);
    return out;
}

std::optional<std::string> Gzip::Expand(std::string_view member, std::size_t maxOutput,
                                        bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
    zs.avail_in = static_cast<uInt>(member.size());
    std::string out;
    int rc = Z_OK;
    bool over = false;
    while (rc != Z_STREAM_END) {
        // Room for one byte past the limit at most: inflating stops there,
        // so a bomb costs the limit, never its whole expansion.
        const std::size_t room = std::min(kChunk, maxOutput + 1 - out.size());
        const std::size_t before = out.size();
        out.resize(before + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Drops the part of the chunk inflate did not fill, so size() is the true output length.
        out.resize(before + (room - zs.avail_out));
        if (out.size() > maxOutput) {
            over = true;
            break;
        }
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated
    }
    // Input left after the end of the stream means trailing bytes, which also refuses a second
    // member.
    const bool whole = !over && rc == Z_STREAM_END && zs.avail_in == 0;
    inflateEnd(&zs);
    if (over && tooLarge) *tooLarge = true;
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace server
