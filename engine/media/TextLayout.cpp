/*
 * Turns UTF-8 into code points and back, and breaks text into lines that a caller's measure says
 * are narrow enough. wrapText decodes the whole text once, cuts it at newlines and passes each
 * non-empty paragraph to wrapParagraph when there is a width to respect. Positions in between are
 * code point indexes, so a break can't fall inside a multi-byte sequence; text becomes UTF-8 again
 * only to be measured or stored as a line. Nothing is kept between calls.
 */
#include "engine/media/TextLayout.h"

namespace eng {

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int len = 0;
        // min is the smallest value that needs this many bytes, which exposes overlong forms: C0
        // 80 decodes to 0, below 0x80, and is refused.
        std::uint32_t cp = 0, min = 0;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; min = 0x10000; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // A sequence cut off by the end of the text is refused here, so the reads of s[i + k]
        // below stay in bounds.
        if (i + static_cast<std::size_t>(len) > n) { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // A bad sequence costs one byte, not its whole length, so good text right after it
        // survives: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Expects a code point up to 0x10FFFF, as decodeUtf8 yields. U+20AC, for example, takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {

bool isSpace(std::uint32_t c) { return c == ' ' || c == '\t'; }
// Ideographs, kana, hangul and full-width forms break anywhere.
bool breaksAnywhere(std::uint32_t c) { return c >= 0x2E80; }

std::string encode(const std::vector<std::uint32_t>& cps, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to; ++i) appendUtf8(cps[i], &s);
    return s;
}

// Greedy wrapping of one paragraph. With one width unit per character and a maximum of 5, "aa bb
// cc" has the units "aa ", "bb " and "cc": "aa bb" fits, adding "cc" does not, so the lines are
// "aa bb" and "cc".
void wrapParagraph(const std::vector<std::uint32_t>& cps, float maxWidth, const MeasureText& measure,
                   std::vector<std::string>* lines) {
    // Units that stay together: a word with the spaces after it, or one ideograph.
    std::vector<std::pair<std::size_t, std::size_t>> units;
    // Spaces at the start of the paragraph have no word before them and form a unit of their own.
    for (std::size_t i = 0; i < cps.size();) {
        std::size_t j = i;
        if (breaksAnywhere(cps[j])) {
            ++j;
        } else {
            while (j < cps.size() && !isSpace(cps[j]) && !breaksAnywhere(cps[j])) ++j;
        }
        while (j < cps.size() && isSpace(cps[j])) ++j;
        if (j == i) ++j;
        units.emplace_back(i, j);
        i = j;
    }
    auto trimmedEnd = [&](std::size_t from, std::size_t to) {
        while (to > from && isSpace(cps[to - 1])) --to;
        return to;
    };
    std::size_t lineStart = 0;
    bool lineHasUnits = false;
    for (const auto& [b, e] : units) {
        if (lineHasUnits) {
            // The whole candidate line is measured, since widths of parts need not add up once
            // kerning plays in. Its trailing spaces are left out, so they can't push a word down.
            if (measure(encode(cps, lineStart, trimmedEnd(lineStart, e))) <= maxWidth) continue;
            lines->push_back(encode(cps, lineStart, trimmedEnd(lineStart, b)));
            // No continue here: the unit that did not fit still has to be placed as the first of
            // the new line, below.
            lineStart = b;
            lineHasUnits = false;
        }
        const std::size_t end = trimmedEnd(b, e);
        lineHasUnits = true;
        if (measure(encode(cps, b, end)) <= maxWidth) continue;
        // A unit wider than a whole line: break it between characters (at
        // least one character per line, however narrow the line).
        std::size_t k = b;
        // With a maximum of 4, "abcdef" emits "abcd" and stops with k at "ef".
        while (true) {
            std::size_t m = k + 1;
            while (m < end && measure(encode(cps, k, m + 1)) <= maxWidth) ++m;
            if (m >= end) break;
            lines->push_back(encode(cps, k, m));
            k = m;
        }
        // The tail of a broken unit stays open, so the next units may still join it on the same
        // line.
        lineStart = k;
    }
    // The last line is still pending when the loop ends. A paragraph of spaces alone gives one
    // empty line.
    lines->push_back(encode(cps, lineStart, trimmedEnd(lineStart, cps.size())));
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, float maxWidth, const MeasureText& measure) {
    std::vector<std::string> lines;
    const std::vector<std::uint32_t> cps = decodeUtf8(text);
    std::size_t start = 0;
    // Runs one step past the end so that the last paragraph is flushed too: "a\n" gives "a" and an
    // empty line, and empty text gives one empty line.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        std::vector<std::uint32_t> para(cps.begin() + static_cast<std::ptrdiff_t>(start),
                                        cps.begin() + static_cast<std::ptrdiff_t>(i));
        // Text with CRLF line ends would otherwise carry the '\r' into the line.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0 || para.empty())
            lines.push_back(encode(para, 0, para.size()));
        else
            wrapParagraph(para, maxWidth, measure, &lines);
        start = i + 1;
    }
    return lines;
}

}  // namespace eng
