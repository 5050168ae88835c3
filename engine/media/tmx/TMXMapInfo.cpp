// GCC 12 reports moves of the Value variant in readGroup as possibly
// uninitialised (a known false positive of its variant code at -O2).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "engine/media/tmx/TMXMapInfo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/core/FileUtils.h"
#include "engine/media/Base64.h"
#include "engine/media/Inflate.h"

namespace eng {

// The parser proper; a friend so that it can fill the info's fields.
class TMXReader {
public:
    // `info` is borrowed: the reader fills it through the raw pointer and does not retain it, so
    // it must outlive the reader. `resourcePath` only serves to find external tilesets.
    TMXReader(TMXMapInfo* info, std::string resourcePath) : info_(info), dir_(std::move(resourcePath)) {}
    bool read(const std::string& xml);
    const std::string& error() const { return error_; }

private:
    // Returns false so that a caller can store the message and give up in one `return fail(...)`.
    // Callers up the chain pass the false on without a new message, so the first reason is what
    // error() reports.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    bool readTileset(pugi::xml_node node);
    bool readTilesetBody(pugi::xml_node node, TMXTilesetInfo* ts);
    bool readLayer(pugi::xml_node node);
    bool readData(pugi::xml_node data, TMXLayerInfo* layer);
    bool readGroup(pugi::xml_node node);
    bool readProperties(pugi::xml_node owner, ValueMap* into);

    TMXMapInfo* info_;
    std::string dir_;
    std::string error_;
};

namespace {

// A non-negative integer attribute, or false when it is not one.
bool uintAttr(pugi::xml_node n, const char* name, int maxValue, int* out, bool required) {
    pugi::xml_attribute a = n.attribute(name);
    // A missing optional attribute counts as success and leaves *out alone, so callers preset it
    // with their default.
    if (!a) return !required;
    const char* s = a.value();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    // The whole text must be one number in 0..maxValue: "" fails as no digit was read, "32px"
    // because `end` stops at the p.
    if (end == s || *end || errno || v < 0 || v > maxValue) return false;
    *out = static_cast<int>(v);
    return true;
}

// Lenient where uintAttr is strict: text that starts with no number gives the fallback, and
// anything after a number is ignored, so "12px" reads as 12.
float floatAttr(pugi::xml_node n, const char* name, float fallback = 0) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const char* s = a.value();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    return end == s ? fallback : v;
}

// Parses an unsigned 32-bit gid; tolerant of blanks around it.
bool parseGid(const char* b, const char* e, std::uint32_t* out) {
    while (b < e && (*b == ' ' || *b == '\t' || *b == '\r' || *b == '\n')) ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r' || e[-1] == '\n')) --e;
    if (b == e) return false;
    std::uint64_t v = 0;
    for (const char* p = b; p < e; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
        // Checked after each digit, so v is at most 0xFFFFFFFF before the next step and v * 10 + 9
        // fits easily in 64 bits. 4294967295 passes, 4294967296 does not.
        if (v > 0xFFFFFFFFull) return false;
    }
    *out = static_cast<std::uint32_t>(v);
    return true;
}

// A relative name that stays in its folder: not absolute, no ".." part.
bool isInsideFolder(const std::string& name) {
    if (name.empty() || FileUtils::isAbsolutePath(name) || name[0] == '/' || name[0] == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Whole parts are compared, so "a..b/c.tsx" passes while "a/../c.tsx" is refused at its
        // second part.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || FileUtils::isAbsolutePath(name)) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

// Map sizes go into the info before the child elements are read, since tilesets, layers and object
// groups fall back on them or compute with them. Stops at the first failure, which may leave the
// info partly filled; createWithXML then deletes it.
bool TMXReader::read(const std::string& xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) return fail(fmt::format("not a readable XML document: {} at byte {}", parsed.description(),
                                         parsed.offset));
    pugi::xml_node map = doc.child("map");
    if (!map) return fail("no <map> element");
    int w = 0, h = 0, tw = 0, th = 0;
    if (!uintAttr(map, "width", TMXMapInfo::kMaxCells, &w, true) ||
        !uintAttr(map, "height", TMXMapInfo::kMaxCells, &h, true))
        return fail("map width or height missing or out of range");
    if (!uintAttr(map, "tilewidth", 1 << 16, &tw, true) || !uintAttr(map, "tileheight", 1 << 16, &th, true))
        return fail("map tile width or height missing or out of range");
    // Widened before multiplying: each side alone may reach 4194304, and the product of two such
    // would overflow an int. 4096 x 1024 is exactly the limit and passes.
    if (static_cast<long long>(w) * h > TMXMapInfo::kMaxCells) return fail("map has too many cells");
    if (map.attribute("infinite").as_int(0) != 0) return fail("infinite (chunked) maps are not supported");
    info_->mapSize_ = Size(static_cast<float>(w), static_cast<float>(h));
    info_->tileSize_ = Size(static_cast<float>(tw), static_cast<float>(th));
    info_->orientation_ = map.attribute("orientation").as_string("orthogonal");
    if (!readProperties(map, &info_->properties_)) return false;

    for (pugi::xml_node child : map.children()) {
        std::string tag = child.name();
        bool ok = true;
        if (tag == "tileset") ok = readTileset(child);
        else if (tag == "layer") ok = readLayer(child);
        else if (tag == "objectgroup") ok = readGroup(child);
        if (!ok) return false;
    }
    return true;
}

bool TMXReader::readTileset(pugi::xml_node node) {
    RefPtr<TMXTilesetInfo> ts(TMXTilesetInfo::create());
    int first = 0;
    // 0x1FFFFFFF is the largest gid that leaves the three flip bits clear, and 0 is ruled out
    // because it marks an empty cell. The firstgid comes from the map's own element for an
    // external tileset too.
    if (!uintAttr(node, "firstgid", 0x1FFFFFFF, &first, true) || first < 1)
        return fail("a tileset lacks a valid firstgid");
    ts->firstGid = first;
    if (pugi::xml_attribute src = node.attribute("source")) {
        // An external tileset: its body lives in a .tsx file beside the map.
        // A map names it; it never names a file outside the map's folder.
        if (!isInsideFolder(src.value()))
            return fail(fmt::format("external tileset \"{}\" is outside the map's folder", src.value()));
        std::string path = joinPath(dir_, src.value());
        std::string text = FileUtils::getInstance()->getStringFromFile(path);
        pugi::xml_document tsx;
        if (text.empty() || !tsx.load_buffer(text.data(), text.size()) || !tsx.child("tileset"))
            return fail(fmt::format("external tileset \"{}\" is missing or unreadable", src.value()));
        if (!readTilesetBody(tsx.child("tileset"), ts.get())) return false;
        // The tileset's picture is named relative to the tileset file.
        std::string srcPath = src.value();
        // For source "sets/a.tsx" a picture "a.png" becomes "sets/a.png", which is relative to the
        // map's folder like the pictures of embedded tilesets. An empty or absolute picture name
        // is left alone.
        std::size_t slash = srcPath.find_last_of('/');
        if (slash != std::string::npos && !ts->imageSource.empty() && !FileUtils::isAbsolutePath(ts->imageSource))
            ts->imageSource = srcPath.substr(0, slash + 1) + ts->imageSource;
    } else if (!readTilesetBody(node, ts.get())) {
        return false;
    }
    info_->tilesets_.push_back(ts);
    return true;
}

bool TMXReader::readTilesetBody(pugi::xml_node node, TMXTilesetInfo* ts) {
    ts->name = node.attribute("name").as_string();
    int tw = 0, th = 0, spacing = 0, margin = 0;
    if (!uintAttr(node, "tilewidth", 1 << 16, &tw, false) || !uintAttr(node, "tileheight", 1 << 16, &th, false) ||
        !uintAttr(node, "spacing", 1 << 16, &spacing, false) || !uintAttr(node, "margin", 1 << 16, &margin, false))
        return fail(fmt::format("tileset \"{}\" has a bad size, spacing or margin", ts->name));
    // One zero side is enough to take the map's tile size for both, so 32 x 0 becomes the map's
    // tile size and not a mix.
    ts->tileSize = tw && th ? Size(static_cast<float>(tw), static_cast<float>(th)) : info_->tileSize_;
    ts->spacing = spacing;
    ts->margin = margin;
    if (pugi::xml_node img = node.child("image")) {
        ts->imageSource = img.attribute("source").as_string();
        ts->imageSize = Size(floatAttr(img, "width"), floatAttr(img, "height"));
    }
    return true;
}

bool TMXReader::readLayer(pugi::xml_node node) {
    TMXLayerInfo layer;
    layer.name = node.attribute("name").as_string();
    // Defaults for absent attributes. Going through float loses nothing, as the sides are at most
    // 1 << 22 and a float holds integers exactly up to 1 << 24.
    layer.width = static_cast<int>(info_->mapSize_.width);
    layer.height = static_cast<int>(info_->mapSize_.height);
    if (!uintAttr(node, "width", TMXMapInfo::kMaxCells, &layer.width, false) ||
        !uintAttr(node, "height", TMXMapInfo::kMaxCells, &layer.height, false) ||
        static_cast<long long>(layer.width) * layer.height > TMXMapInfo::kMaxCells)
        return fail(fmt::format("layer \"{}\" has a bad size", layer.name));
    layer.visible = node.attribute("visible").as_int(1) != 0;
    float opacity = floatAttr(node, "opacity", 1.0f);
    opacity = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
    // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128.
    // The clamp above keeps the result within 0..255.
    layer.opacity = static_cast<std::uint8_t>(opacity * 255.0f + 0.5f);
    layer.offset = Vec2(floatAttr(node, "offsetx"), floatAttr(node, "offsety"));
    if (!readProperties(node, &layer.properties)) return false;
    pugi::xml_node data = node.child("data");
    if (!data) return fail(fmt::format("layer \"{}\" has no data", layer.name));
    if (!readData(data, &layer)) return false;
    // Appended only once readData has filled it, so a layer in the info has width * height gids.
    info_->layers_.push_back(std::move(layer));
    return true;
}

// Reads one of three encodings (plain tile elements, CSV, base64) into one gid per cell, flip
// flags included. Each branch must end with exactly `cells` entries, or the map is refused.
bool TMXReader::readData(pugi::xml_node data, TMXLayerInfo* layer) {
    const std::size_t cells = static_cast<std::size_t>(layer->width) * static_cast<std::size_t>(layer->height);
    std::string encoding = data.attribute("encoding").as_string();
    std::string compression = data.attribute("compression").as_string();
    if (data.child("chunk")) return fail(fmt::format("layer \"{}\" is chunked (infinite map)", layer->name));
    layer->gids.clear();
    layer->gids.reserve(cells);

    if (encoding.empty()) {
        if (!compression.empty()) return fail(fmt::format("layer \"{}\": compression without encoding", layer->name));
        for (pugi::xml_node tile : data.children("tile")) {
            if (layer->gids.size() == cells) return fail(fmt::format("layer \"{}\" has too many tiles", layer->name));
            // A tile element without a gid is an empty cell, but it still takes up its place.
            const char* s = tile.attribute("gid").as_string("0");
            std::uint32_t gid = 0;
            if (!parseGid(s, s + std::strlen(s), &gid)) return fail(fmt::format("layer \"{}\": bad gid", layer->name));
            layer->gids.push_back(gid);
        }
    } else if (encoding == "csv") {
        if (!compression.empty()) return fail(fmt::format("layer \"{}\": compressed CSV", layer->name));
        std::string text = data.text().as_string();
        const char* p = text.c_str();
        const char* end = p + text.size();
        // A trailing comma or blank line after the last cell is tolerated.
        while (p < end) {
            // Each pass takes the text up to the next comma. For a 2 x 2 layer "1,2,\n3,4\n"
            // splits into "1", "2", "\n3" and "4\n"; parseGid trims the line breaks.
            const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
            const char* stop = comma ? comma : end;
            std::uint32_t gid = 0;
            bool blankField = true;
            for (const char* q = p; q < stop; ++q)
                if (*q != ' ' && *q != '\t' && *q != '\r' && *q != '\n') blankField = false;
            if (!blankField) {
                if (!parseGid(p, stop, &gid)) return fail(fmt::format("layer \"{}\": bad CSV cell", layer->name));
                if (layer->gids.size() == cells)
                    return fail(fmt::format("layer \"{}\" has too many cells", layer->name));
                layer->gids.push_back(gid);
            } else if (comma) {
                // A comma after blanks means a cell was left out, as in "1,,2"; taking that as 0
                // or skipping it would hide a damaged row.
                return fail(fmt::format("layer \"{}\": empty CSV cell", layer->name));
            }
            p = comma ? comma + 1 : end;
        }
    } else if (encoding == "base64") {
        auto bytes = base64Decode(data.text().as_string());
        if (!bytes) return fail(fmt::format("layer \"{}\": bad base64 data", layer->name));
        if (compression == "zlib" || compression == "gzip") {
            auto raw = inflateExact(*bytes, cells * 4);
            if (!raw) return fail(fmt::format("layer \"{}\": damaged or wrongly sized {} data", layer->name, compression));
            bytes = std::move(raw);
        } else if (!compression.empty()) {
            return fail(fmt::format("layer \"{}\": unsupported compression \"{}\"", layer->name, compression));
        }
        // Uncompressed base64 gets its size check here, and the loop below depends on it to stay
        // within the buffer: a 10 x 10 layer needs exactly 400 bytes.
        if (bytes->size() != cells * 4)
            return fail(fmt::format("layer \"{}\": {} bytes of data for {} cells", layer->name, bytes->size(), cells));
        for (std::size_t i = 0; i < cells; ++i) {
            const std::uint8_t* b = bytes->data() + i * 4;  // little-endian
            // Bytes are widened before shifting, because 0x80 or more shifted by 24 does not fit a
            // signed int. 05 00 00 80 gives 0x80000005: gid 5 with the top flag set.
            layer->gids.push_back(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                  static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
        }
    } else {
        return fail(fmt::format("layer \"{}\": unknown encoding \"{}\"", layer->name, encoding));
    }
    if (layer->gids.size() != cells)
        return fail(fmt::format("layer \"{}\" has {} cells, expected {}", layer->name, layer->gids.size(), cells));
    return true;
}

bool TMXReader::readGroup(pugi::xml_node node) {
    RefPtr<TMXObjectGroup> group(TMXObjectGroup::create());
    group->setGroupName(node.attribute("name").as_string());
    if (!readProperties(node, &group->getProperties())) return false;
    const float mapPixelHeight = info_->mapSize_.height * info_->tileSize_.height;
    for (pugi::xml_node o : node.children("object")) {
        ValueMap obj;
        obj["name"] = o.attribute("name").as_string();
        obj["type"] = o.attribute("type").as_string(o.attribute("class").as_string());
        obj["id"] = o.attribute("id").as_int();
        float x = floatAttr(o, "x"), y = floatAttr(o, "y");
        float w = floatAttr(o, "width"), h = floatAttr(o, "height");
        if (pugi::xml_attribute g = o.attribute("gid")) {
            std::uint32_t gid = 0;
            if (!parseGid(g.value(), g.value() + std::strlen(g.value()), &gid))
                return fail(fmt::format("object group \"{}\": bad object gid", group->getGroupName()));
            // With the three flags cleared at most 29 bits are left, so the cast to int cannot
            // turn negative. The flips themselves are not kept for objects.
            obj["gid"] = static_cast<int>(gid & ~TMXLayerInfo::kFlipFlags);
            // Old files leave the size of tile objects out: it is one tile.
            if (!o.attribute("width")) w = info_->tileSize_.width;
            if (!o.attribute("height")) h = info_->tileSize_.height;
        }
        obj["x"] = x;
        // Uses h after the one-tile default above was applied. In a map 320 pixels high, file y 64
        // with height 32 gives 320 - 64 - 32 = 224.
        obj["y"] = mapPixelHeight - y - h;
        obj["width"] = w;
        obj["height"] = h;
        obj["rotation"] = floatAttr(o, "rotation");
        obj["visible"] = o.attribute("visible").as_int(1) != 0;
        for (const char* shape : {"polyline", "polygon"}) {
            pugi::xml_node poly = o.child(shape);
            if (!poly) continue;
            ValueVector points;
            std::string text = poly.attribute("points").as_string();
            std::size_t pos = 0;
            // Pairs are split at spaces, and runs of spaces yield empty pairs that are skipped.
            // "0,8 32,-16" becomes {0, -8} and {32, 16}.
            while (pos < text.size()) {
                std::size_t stop = text.find(' ', pos);
                if (stop == std::string::npos) stop = text.size();
                std::string pair = text.substr(pos, stop - pos);
                pos = stop + 1;
                if (pair.empty()) continue;
                std::size_t comma = pair.find(',');
                if (comma == std::string::npos)
                    return fail(fmt::format("object group \"{}\": bad {} points", group->getGroupName(), shape));
                char* e1 = nullptr;
                char* e2 = nullptr;
                std::string xs = pair.substr(0, comma), ys = pair.substr(comma + 1);
                float px = std::strtof(xs.c_str(), &e1);
                float py = std::strtof(ys.c_str(), &e2);
                // Both halves must be numbers to their last character. "5," fails on the empty
                // second half, and "1,2,3" because "2,3" stops at the comma.
                if (e1 == xs.c_str() || *e1 || e2 == ys.c_str() || *e2)
                    return fail(fmt::format("object group \"{}\": bad {} points", group->getGroupName(), shape));
                // Relative to the object; flipped to grow upwards like y.
                points.push_back(ValueMap{{"x", px}, {"y", -py}});
            }
            obj[std::strcmp(shape, "polyline") == 0 ? "polylinePoints" : "points"] = std::move(points);
        }
        ValueMap props;
        if (!readProperties(o, &props)) return false;
        // Merged last, so a custom property named like a built-in key, say "type", replaces that
        // key's value in the object.
        for (auto& [k, v] : props) obj[k] = std::move(v);
        group->getObjects().push_back(std::move(obj));
    }
    info_->groups_.push_back(group);
    return true;
}

// An owner without a properties element yields an empty loop and success, as pugixml returns null
// nodes that can be walked. Names that occur twice keep the later value.
bool TMXReader::readProperties(pugi::xml_node owner, ValueMap* into) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        std::string name = p.attribute("name").as_string();
        if (name.empty()) return fail("a property has no name");
        std::string type = p.attribute("type").as_string("string");
        // Long strings are written as the element's text instead of value.
        std::string text = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
        // Starts out as a string; types other than int, float and bool keep this form.
        Value v(text);
        if (type == "int") {
            char* end = nullptr;
            long n = std::strtol(text.c_str(), &end, 10);
            // The lower bound is written as a subtraction because 2147483648 does not fit a 32-bit
            // long, and "-2147483648" is a valid value.
            if (end == text.c_str() || *end || n < -2147483647L - 1 || n > 2147483647L)
                return fail(fmt::format("property \"{}\" is not an int", name));
            v = Value(static_cast<int>(n));
        } else if (type == "float") {
            char* end = nullptr;
            float f = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end) return fail(fmt::format("property \"{}\" is not a float", name));
            v = Value(f);
        } else if (type == "bool") {
            if (text != "true" && text != "false" && text != "1" && text != "0")
                return fail(fmt::format("property \"{}\" is not a bool", name));
            v = Value(text == "true" || text == "1");
        }
        (*into)[name] = std::move(v);
    }
    return true;
}

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile, std::string* error) {
    Data bytes;
    if (!FileUtils::getInstance()->getContents(tmxFile, &bytes)) {
        if (error) *error = fmt::format("{}: file not found", tmxFile);
        return nullptr;
    }
    std::string dir;
    std::size_t slash = tmxFile.find_last_of('/');
    // The slash stays, so "maps/a.tmx" gives "maps/"; a bare file name leaves dir empty and
    // external tilesets are looked up by their name alone.
    if (slash != std::string::npos) dir = tmxFile.substr(0, slash + 1);
    std::string err;
    TMXMapInfo* info = createWithXML(std::string(bytes.begin(), bytes.end()), dir, &err);
    if (!info && error) *error = fmt::format("{}: {}", tmxFile, err);
    return info;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& xml, const std::string& resourcePath, std::string* error) {
    // Held by a plain pointer until the read succeeds; a failed one is deleted directly, as
    // nothing else refers to it yet.
    auto* info = new TMXMapInfo();
    TMXReader reader(info, resourcePath);
    if (!reader.read(xml)) {
        if (error) *error = reader.error();
        delete info;
        return nullptr;
    }
    // From here on the autorelease pool owns the info, so a caller that wants to keep it must
    // retain it, as TMXTiledMap does with a RefPtr.
    info->autorelease();
    return info;
}

// With duplicate names the first in file order wins. The pointer stays owned by the info.
TMXTilesetInfo* TMXMapInfo::getTileset(const std::string& name) const {
    for (const auto& ts : tilesets_)
        if (ts->name == name) return ts.get();
    return nullptr;
}

TMXObjectGroup* TMXMapInfo::getObjectGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g->getGroupName() == name) return g.get();
    return nullptr;
}

// -1 cannot be mistaken for a real value, since readTileset refuses a firstgid below 1.
int TMXMapInfo::getFirstGid(const std::string& tilesetName) const {
    TMXTilesetInfo* ts = getTileset(tilesetName);
    return ts ? ts->firstGid : -1;
}

}  // namespace eng
