#pragma once
// One-shot decompression of zlib or gzip streams (told apart by their
// header) whose decoded size the caller knows. Anything longer or shorter,
// or a damaged stream, is refused: a reader never trusts the stream to say
// how much memory it may take.
#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

std::optional<std::vector<std::uint8_t>> inflateExact(const std::vector<std::uint8_t>& packed,
                                                      std::size_t expectedSize);

}  // namespace eng
