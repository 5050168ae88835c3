/*
 * Turns the text of a bitmap font description into glyph, page and kerning tables, or into an
 * error that names a line. Each line is split into a tag and fields, and the tag decides which
 * numbers are read and checked. Glyphs are held back until the whole text has been read, because
 * their checks need the final page list and page size. Results gather in a local object that
 * reaches the caller only when all checks pass; a failure leaves the caller with an empty one.
 */
#include "engine/media/BMFontReader.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

namespace eng {

namespace {

// The fields of one line: the tag, then key=value with values quoted or bare.
struct Line {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> fields;
    // Returns the first field with this key, or null. The pointer refers into this Line and ends
    // with it.
    const std::string* get(std::string_view key) const {
        for (const auto& f : fields)
            if (f.first == key) return &f.second;
        return nullptr;
    }
};

// Reads the tag up to the first blank, then fields until the text ends: char id=65 gives the tag
// "char" and the pair ("id", "65"). An empty line gives an empty tag and succeeds; an unclosed
// quote is the one failure. Carriage returns count as blanks so that values on lines ending in CR
// LF stay free of them.
bool splitLine(std::string_view s, Line* out) {
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    };
    skipSpace();
    const std::size_t tagStart = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
    out->tag = std::string(s.substr(tagStart, i - tagStart));
    while (true) {
        skipSpace();
        if (i >= s.size()) return true;
        const std::size_t keyStart = i;
        while (i < s.size() && s[i] != '=' && s[i] != ' ' && s[i] != '\t') ++i;
        std::string key(s.substr(keyStart, i - keyStart));
        if (i >= s.size() || s[i] != '=') {
            out->fields.emplace_back(std::move(key), std::string());  // a bare word
            continue;
        }
        ++i;  // '='
        std::string value;
        if (i < s.size() && s[i] == '"') {
            // Quotes let a value hold blanks and '='. There is no escape character, so the next
            // quote ends the value.
            const std::size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            value = std::string(s.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t vStart = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
            value = std::string(s.substr(vStart, i - vStart));
        }
        out->fields.emplace_back(std::move(key), std::move(value));
    }
}

bool toInt(const std::string& s, long long* out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, *out);
    // The whole string must be consumed, so "12.5", "+5" and an empty value are refused, as is a
    // number too large for long long.
    return r.ec == std::errc() && r.ptr == e;
}

}  // namespace

bool readBMFont(const std::string& text, BMFontData* out, std::string* error) {
    // Lets the code below write a message without testing whether the caller wanted one.
    std::string localError;
    if (!error) error = &localError;
    *out = BMFontData{};
    int lineNo = 0;
    // The message is taken by value, so fail(*error) can wrap the text that number() has just
    // stored there.
    auto fail = [&](std::string msg) {
        *out = BMFontData{};
        *error = fmt::format("bitmap font: line {}: {}", lineNo, msg);
        return false;
    };
    // Numbers must parse and stay within a range that keeps later arithmetic
    // (positions, sums of advances) far from overflow.
    constexpr long long kLimit = 1 << 20;
    // An absent optional field leaves *dst as it was, so the defaults set by the caller hold. A
    // field that is present must parse and lie within ±1048576, whether required or not.
    auto number = [&](const Line& l, std::string_view key, int* dst, bool required) {
        const std::string* v = l.get(key);
        if (!v) {
            if (required) {
                *error = fmt::format("'{}' has no {}", l.tag, key);
                return false;
            }
            return true;
        }
        long long n = 0;
        if (!toInt(*v, &n) || n < -kLimit || n > kLimit) {
            *error = fmt::format("{}={} is not a number", key, *v);
            return false;
        }
        *dst = static_cast<int>(n);
        return true;
    };

    BMFontData f;
    bool haveCommon = false;
    // -1 means that no page count was given; page ids are then limited to 0..63.
    int pageCount = -1;
    // Keeps the source line with the glyph, so that a failure found after the loop can still name
    // it.
    struct PendingGlyph {
        std::uint32_t id;
        BMFontGlyph g;
        int line;
    };
    std::vector<PendingGlyph> pending;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNo;
        Line l;
        if (!splitLine(raw, &l)) return fail("unterminated quote");
        if (l.tag.empty()) continue;
        if (l.tag == "info") {
            if (const std::string* v = l.get("face")) f.face = *v;
            if (!number(l, "size", &f.size, false)) return fail(*error);
        } else if (l.tag == "common") {
            if (!number(l, "lineHeight", &f.lineHeight, true) || !number(l, "base", &f.base, false) ||
                !number(l, "scaleW", &f.scaleW, false) || !number(l, "scaleH", &f.scaleH, false) ||
                !number(l, "pages", &pageCount, false))
                return fail(*error);
            if (f.lineHeight <= 0) return fail("lineHeight must be positive");
            if (pageCount < -1 || pageCount > 64) return fail("too many pages");
            haveCommon = true;
        } else if (l.tag == "page") {
            int id = -1;
            if (!number(l, "id", &id, true)) return fail(*error);
            const std::string* file = l.get("file");
            if (!file || file->empty()) return fail("page without a file");
            const int limit = pageCount >= 0 ? pageCount : 64;
            if (id < 0 || id >= limit) return fail(fmt::format("page id {} out of range", id));
            // Pages may come in any order. If id 2 comes first, the list grows to three entries
            // and 0 and 1 stay empty; the check after the loop reports those that were never
            // filled.
            if (static_cast<int>(f.pages.size()) <= id) f.pages.resize(static_cast<std::size_t>(id) + 1);
            f.pages[static_cast<std::size_t>(id)] = *file;
        } else if (l.tag == "char") {
            int id = 0;
            BMFontGlyph g;
            if (!number(l, "id", &id, true) || !number(l, "x", &g.x, false) || !number(l, "y", &g.y, false) ||
                !number(l, "width", &g.width, false) || !number(l, "height", &g.height, false) ||
                !number(l, "xoffset", &g.xOffset, false) || !number(l, "yoffset", &g.yOffset, false) ||
                !number(l, "xadvance", &g.xAdvance, false) || !number(l, "page", &g.page, false))
                return fail(*error);
            // Checked before the cast to unsigned, which would turn -1 into 4294967295.
            if (id < 0) return fail(fmt::format("char id {} is negative", id));
            // Offsets and the advance may be negative, but a region on the page may not.
            if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0)
                return fail(fmt::format("char {} has a negative region", id));
            pending.push_back({static_cast<std::uint32_t>(id), g, lineNo});
        } else if (l.tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!number(l, "first", &first, true) || !number(l, "second", &second, true) ||
                !number(l, "amount", &amount, true))
                return fail(*error);
            // The key is ordered, so (65, 86) and (86, 65) are separate entries. A repeated pair
            // keeps the last amount.
            f.kerning[{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)}] = amount;
        }
        // "chars", "kernings" and unknown tags carry nothing we need.
    }
    // From here lineNo is the last line read, which is what errors about the text as a whole
    // report.
    if (!haveCommon) return fail("no 'common' line");
    if (f.pages.empty()) return fail("no page");
    for (std::size_t i = 0; i < f.pages.size(); ++i)
        if (f.pages[i].empty()) return fail(fmt::format("page {} missing", i));
    for (const PendingGlyph& p : pending) {
        // Makes fail() name the glyph's own line instead of the last one.
        lineNo = p.line;
        if (p.g.page < 0 || p.g.page >= static_cast<int>(f.pages.size()))
            return fail(fmt::format("char {} on missing page {}", p.id, p.g.page));
        // Applied when both page sizes are given. On a 256 wide page, x 246 with width 10 just
        // fits and x 250 does not. The limit on each number keeps these sums at 2097152 or less.
        if (f.scaleW > 0 && f.scaleH > 0 && (p.g.x + p.g.width > f.scaleW || p.g.y + p.g.height > f.scaleH))
            return fail(fmt::format("char {} lies outside the {}x{} page", p.id, f.scaleW, f.scaleH));
        // A repeated id keeps the last glyph.
        f.glyphs[p.id] = p.g;
    }
    *out = std::move(f);
    return true;
}

}  // namespace eng
