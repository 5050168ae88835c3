/*
 * Turns atlas text into pages and regions with ready texture coordinates. Reading a file ends in
 * the same path as reading text: a line-by-line pass loads pages and collects regions, then a
 * second pass checks each region against its page, works out its corners and indexes it by name.
 * The second pass has to wait because a region's fields may come in any order. The first error
 * stops parsing, and the half-built atlas is deleted, so callers get a complete atlas or null.
 */
#include "engine/media/skeleton/Atlas.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "engine/core/FileUtils.h"
#include "engine/media/TextureCache.h"

namespace eng {
namespace {

// Strips blanks from both ends without copying, so the result is valid only as long as the text
// behind it. The '\r' is dropped at the back so that files with CRLF line ends read the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Comma-separated integers; false when a field is not a whole number or the count differs.
bool parseInts(std::string_view value, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        std::size_t comma = value.find(',');
        std::string_view field = trim(value.substr(0, comma));
        if (field.empty()) return false;
        if (field.front() == '+') field.remove_prefix(1);
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out[i]);
        // Requiring the number to reach the field's end refuses "12px" and "1.5"; a value too
        // large for int is refused through ec. Earlier slots of out may already be written when
        // this fails.
        if (ec != std::errc() || end != field.data() + field.size()) return false;
        // The last field must also be the last one wanted: with count 2, "7" stops here at i = 0
        // and gives false, while "7,9" stops at i = 1 and gives true.
        if (comma == std::string_view::npos) return i == count - 1;
        value.remove_prefix(comma + 1);
    }
    return false;  // more fields than expected
}

// A region still gathering its fields. The line of its name is kept so that checks made after the
// whole text is read can still point at it.
struct PendingRegion {
    AtlasRegion region;
    bool hasOriginal = false;
    int line = 0;
};

}  // namespace

Atlas* Atlas::createWithFile(const std::string& path, std::string* error) {
    Data bytes;
    if (!FileUtils::getInstance()->getContents(path, &bytes)) {
        if (error) *error = path + ": cannot read the atlas file";
        return nullptr;
    }
    std::string dir;
    // The slash stays on the folder because page names are appended directly: "ui/hero.atlas"
    // gives "ui/", and a bare file name gives an empty folder.
    if (auto slash = path.rfind('/'); slash != std::string::npos) dir = path.substr(0, slash + 1);
    std::string text(bytes.begin(), bytes.end());
    std::string why;
    Atlas* atlas = createWithText(
        text, dir, [](const std::string& p) { return TextureCache::getInstance()->addImage(p); }, &why);
    if (!atlas && error) *error = path + ": " + why;
    return atlas;
}

Atlas* Atlas::createWithText(const std::string& text, const std::string& dir, const TextureLoader& loader,
                             std::string* error) {
    auto* atlas = new Atlas();
    std::string why;
    if (!atlas->parse(text, dir, loader, &why)) {
        // Deleted directly, since the atlas has not yet been given to autorelease, which happens
        // only on success.
        delete atlas;
        if (error) *error = why;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = byName_.find(name);
    // The pointer leads into regions_, which does not change after parsing, so it lasts as long as
    // the atlas does.
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

// Expects a non-null error, because fail writes through it unchecked. A line without a colon is a
// name, and one with a colon is a field of the latest page or region.
bool Atlas::parse(const std::string& text, const std::string& dir, const TextureLoader& loader, std::string* error) {
    std::vector<PendingRegion> pending;
    bool expectPage = true;   // after a blank line the next name is a picture
    bool inPageHeader = false;
    int lineNo = 0;
    auto fail = [&](int line, const std::string& what) {
        *error = "atlas line " + std::to_string(line) + ": " + what;
        return false;
    };

    std::string_view rest(text);
    while (!rest.empty()) {
        std::size_t nl = rest.find('\n');
        std::string_view raw = rest.substr(0, nl);
        // The last line may lack a newline. Without the npos case, nl + 1 would wrap to 0 and the
        // same text would be read again forever.
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        ++lineNo;
        std::string_view line = trim(raw);
        if (line.empty()) {
            expectPage = true;
            inPageHeader = false;
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            if (expectPage) {
                AtlasPage page;
                page.name = std::string(line);
                if (loader) {
                    Texture2D* tex = loader(dir + page.name);
                    if (!tex) return fail(lineNo, "cannot load the page picture '" + page.name + "'");
                    page.texture = tex;
                    page.width = tex->getPixelsWide();
                    page.height = tex->getPixelsHigh();
                }
                pages_.push_back(std::move(page));
                expectPage = false;
                inPageHeader = true;
            } else {
                PendingRegion r;
                r.region.name = std::string(line);
                // expectPage starts true, so the first name always makes a page and this index is
                // never -1.
                r.region.page = static_cast<int>(pages_.size()) - 1;
                r.line = lineNo;
                pending.push_back(std::move(r));
                inPageHeader = false;
            }
            continue;
        }
        if (pages_.empty()) return fail(lineNo, "a field before any page");
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        int v[4];
        if (inPageHeader) {
            if (key == "size") {
                if (!parseInts(value, v, 2) || v[0] <= 0 || v[1] <= 0) return fail(lineNo, "bad page size");
                // Region coordinates are in the packer's pixels, whatever the picture's size.
                pages_.back().width = v[0];
                pages_.back().height = v[1];
            }
            // The continue also keeps a page's "size" from reaching the region branch below, where
            // the same key means the packed size.
            continue;  // format, filter, repeat, pma, scale: nothing the headless engine uses
        }
        if (pending.empty()) return fail(lineNo, "a field before any region");
        AtlasRegion& r = pending.back().region;
        if (key == "bounds") {
            if (!parseInts(value, v, 4)) return fail(lineNo, "bad bounds");
            r.x = v[0], r.y = v[1], r.width = v[2], r.height = v[3];
        } else if (key == "xy") {
            if (!parseInts(value, v, 2)) return fail(lineNo, "bad xy");
            r.x = v[0], r.y = v[1];
        } else if (key == "size") {
            if (!parseInts(value, v, 2)) return fail(lineNo, "bad size");
            r.width = v[0], r.height = v[1];
        } else if (key == "offsets") {
            if (!parseInts(value, v, 4)) return fail(lineNo, "bad offsets");
            r.offsetX = static_cast<float>(v[0]), r.offsetY = static_cast<float>(v[1]);
            r.originalWidth = static_cast<float>(v[2]), r.originalHeight = static_cast<float>(v[3]);
            pending.back().hasOriginal = true;
        } else if (key == "offset") {
            if (!parseInts(value, v, 2)) return fail(lineNo, "bad offset");
            r.offsetX = static_cast<float>(v[0]), r.offsetY = static_cast<float>(v[1]);
        } else if (key == "orig") {
            if (!parseInts(value, v, 2)) return fail(lineNo, "bad orig");
            r.originalWidth = static_cast<float>(v[0]), r.originalHeight = static_cast<float>(v[1]);
            pending.back().hasOriginal = true;
        } else if (key == "rotate") {
            if (value == "true") {
                r.degrees = 90;
            } else if (value == "false") {
                r.degrees = 0;
            } else if (!parseInts(value, v, 1) || v[0] % 90 != 0) {
                // The parse is tested first, so v[0] is read only once it has been set.
                return fail(lineNo, "rotate must be true, false or a multiple of 90");
            } else {
                // Brings any multiple of 90 into 0..270. The added 360 is for negative turns,
                // whose remainder is negative: -90 becomes 270, and 450 becomes 90.
                r.degrees = ((v[0] % 360) + 360) % 360;
            }
        } else if (key == "index") {
            if (!parseInts(value, v, 1)) return fail(lineNo, "bad index");
            r.index = v[0];
        }
        // split, pad and unknown keys are skipped.
    }

    // From here the text is fully read, so sizes given in any order are final.
    regions_.reserve(pending.size());
    for (PendingRegion& p : pending) {
        AtlasRegion& r = p.region;
        const AtlasPage& page = pages_[r.page];
        if (page.width <= 0 || page.height <= 0)
            return fail(p.line, "page '" + page.name + "' has no size");
        // Has to come before the page check, which a negative size could pass by making the sums
        // smaller.
        if (r.width < 0 || r.height < 0) return fail(p.line, "region '" + r.name + "' has a negative size");
        // Without an "orig" or "offsets" line the region counts as untrimmed, so its original size
        // is its packed size.
        if (!p.hasOriginal) {
            r.originalWidth = static_cast<float>(r.width);
            r.originalHeight = static_cast<float>(r.height);
        }
        bool quarter = r.degrees == 90 || r.degrees == 270;
        // A quarter turn swaps the sides on the page. The 64-bit type keeps r.x + storedW from
        // overflowing when the file holds huge numbers.
        std::int64_t storedW = quarter ? r.height : r.width;
        std::int64_t storedH = quarter ? r.width : r.height;
        if (r.x < 0 || r.y < 0 || r.x + storedW > page.width || r.y + storedH > page.height)
            return fail(p.line, "region '" + r.name + "' lies outside its page");
        float W = static_cast<float>(page.width), H = static_cast<float>(page.height);
        float u = r.x / W, u2 = (r.x + storedW) / W, v = r.y / H, v2 = (r.y + storedH) / H;
        // Corners of the stored rectangle counter-clockwise from bottom-left.
        const Vec2 stored[4] = {{u, v2}, {u2, v2}, {u2, v}, {u, v}};
        // Turning the picture a quarter counter-clockwise moves each corner
        // one place on in that order.
        int k = r.degrees / 90;
        Vec2 original[4];
        // Example: on a 100x100 page, x 10, y 20, size 30x40 turned 90 is stored 40 wide and 30
        // high, so u runs 0.1 to 0.5 and v 0.2 to 0.5. With k = 1 the original's bottom-left is
        // stored[1], the point (0.5, 0.5).
        for (int i = 0; i < 4; ++i) original[i] = stored[(i + k) % 4];
        r.uvs[0] = original[0];  // bottom-left
        r.uvs[1] = original[1];  // bottom-right
        r.uvs[2] = original[3];  // top-left
        r.uvs[3] = original[2];  // top-right
        // Frames of a sequence share a name (told apart by index); a lookup finds the first.
        byName_.emplace(r.name, regions_.size());
        regions_.push_back(std::move(r));
    }
    return true;
}

}  // namespace eng
