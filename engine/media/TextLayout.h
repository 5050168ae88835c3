#pragma once
// Breaking text into lines: at newlines, and, under a maximum width, at spaces
// and between ideographs (which need no spaces); a word wider than the line is
// broken between characters. Widths come from the caller's measure.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Code points of UTF-8 text; a malformed sequence becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);
void appendUtf8(std::uint32_t code, std::string* out);

using MeasureText = std::function<float(const std::string&)>;

// No wrapping when maxWidth <= 0. Spaces at a wrap point are dropped.
std::vector<std::string> wrapText(const std::string& text, float maxWidth, const MeasureText& measure);

}  // namespace eng
