#pragma once
// Game texts: rows of the text table (column 0 id, column 2 a printf-style
// format) formatted with arguments. Formatting goes through a type-checked
// printf, so a text whose conversions do not fit the arguments (too few, a
// string where a number is expected, a '*' width, a width or precision above
// the output limit) yields the text unformatted instead of reading memory it
// should not. Output is cut to kGameTextMax bytes, never inside a UTF-8
// character.
#include <string>

#include <fmt/printf.h>

namespace larder {

inline constexpr std::size_t kGameTextMax = 511;

// Keeps DBCManage's table named fileName as the text table.
void initGameText(const char* fileName);

// The format of text id, or null when the table has no such row.
const char* findGameText(int id);

std::string formatGameText(const char* format, fmt::printf_args args);

template <typename... Args>
std::string getGameText(int id, const Args&... args) {
    const char* format = findGameText(id);
    if (format == nullptr) return {};
    return formatGameText(format, fmt::make_printf_args(args...));
}

template <typename... Args>
std::string getGameText(const char* format, const Args&... args) {
    if (format == nullptr) return {};
    return formatGameText(format, fmt::make_printf_args(args...));
}

}  // namespace larder
