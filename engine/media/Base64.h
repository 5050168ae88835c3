#pragma once
// Base64 (RFC 4648, standard alphabet) decoding for data embedded in
// documents. Blanks and line breaks between groups are skipped, as XML
// writers wrap long runs; any other stray byte is an error.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace eng
