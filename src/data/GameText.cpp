/*
 * Finds a format by id in a table set beforehand, fills in the arguments and limits the length of
 * the result. initGameText must run before lookups by id, since until then no id finds a text.
 * Each format passes boundedConversions before the formatter sees it, and every result, formatted
 * or not, leaves through cut.
 */
#include "data/GameText.h"

#include <cctype>
#include <cstring>

#include "data/DBCManage.h"

namespace larder {

namespace {
// Returned by reference so that initGameText can assign the pointer.
const DBC*& textTable() {
    static const DBC* table = nullptr;
    return table;
}

// Widths and precisions are bounded by the output limit, and '*' is refused:
// a data text must not make the formatter build a huge string.
bool boundedConversions(const char* format) {
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        for (; *p != '\0' && !std::isalpha(static_cast<unsigned char>(*p)); ++p) {
            if (*p == '*') return false;
            if (std::isdigit(static_cast<unsigned char>(*p))) {
                unsigned long n = 0;
                while (std::isdigit(static_cast<unsigned char>(*p))) {
                    n = n * 10 + static_cast<unsigned long>(*p - '0');
                    // Checked after each digit, so n can't overflow: %600d is refused once n
                    // reaches 600, while %511d passes.
                    if (n > kGameTextMax) return false;
                    ++p;
                }
                // The loop's own ++p would otherwise skip the character after the digits.
                --p;
            }
        }
        // Stop here, as the outer ++p would step past the terminator.
        if (*p == '\0') break;
    }
    return true;
}

// Cuts at max bytes, then drops a UTF-8 character left incomplete by the cut.
std::string cut(std::string text) {
    if (text.size() <= kGameTextMax) return text;
    std::size_t end = kGameTextMax;
    std::size_t lead = end;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead > 0) {
        auto c = static_cast<unsigned char>(text[lead - 1]);
        std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A three-byte character starting at byte 510 has one byte before the cut at 511; 1 < 3,
        // so the text ends at 510.
        if (end - (lead - 1) < need) end = lead - 1;
    }
    text.resize(end);
    return text;
}
}  // namespace

void initGameText(const char* fileName) { textTable() = DBCManage::getInstance()->getDataBase(fileName); }

const char* findGameText(int id) {
    const DBC* table = textTable();
    if (table == nullptr || table->getColumnCount() <= 2 || table->getColumnType(2) != DBC::kTypeString)
        return nullptr;
    const DBC::DBC_FIELD* row = table->search(id);
    return row == nullptr ? nullptr : row[2].toString();
}

std::string formatGameText(const char* format, fmt::printf_args args) {
    if (!boundedConversions(format)) return cut(format);
    try {
        return cut(fmt::vsprintf(fmt::string_view(format), args));
    } catch (const std::exception&) {
        return cut(format);
    }
}

}  // namespace larder
