/*
 * Unpacks a whole zlib or gzip stream in one inflate call and returns the bytes when the stream
 * ends exactly at the expected size; otherwise it returns nullopt.
 */
#include "engine/media/Inflate.h"

#include <limits>

#include <zlib.h>

namespace eng {

std::optional<std::vector<std::uint8_t>> inflateExact(const std::vector<std::uint8_t>& packed,
                                                      std::size_t expectedSize) {
    if (packed.size() > std::numeric_limits<uInt>::max() || expectedSize > std::numeric_limits<uInt>::max())
        return std::nullopt;
    z_stream zs{};
    // 15 window bits, +32: accept either a zlib or a gzip header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<std::uint8_t> out(expectedSize + 1);  // one spare byte shows an overlong stream
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_FINISH);
    // Taken before the state is released, so cleanup runs on both outcomes. With expectedSize 10,
    // a stream of 11 bytes still reaches Z_STREAM_END but produces 11 and is refused.
    std::size_t produced = out.size() - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != expectedSize) return std::nullopt;
    out.resize(expectedSize);
    return out;
}

}  // namespace eng
