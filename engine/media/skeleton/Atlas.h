#pragma once
// A text texture atlas: pages (one picture each) and the named regions packed
// into them. Both layouts artists' packers write are read: `bounds:` and
// `offsets:` lines, and the older `xy:`/`size:`/`orig:`/`offset:` lines.
// A region that does not fit in its page is refused, so nothing later
// samples outside a texture.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/media/Texture2D.h"

namespace eng {

struct AtlasPage {
    std::string name;           // the picture's file name as written
    RefPtr<Texture2D> texture;  // null when the atlas was read without pictures
    int width = 0, height = 0;  // pixels; from the picture, else the `size:` line
};

struct AtlasRegion {
    std::string name;
    int page = 0;                        // index into Atlas::getPages()
    int x = 0, y = 0;                    // top-left of the packed area, pixels, y down
    int width = 0, height = 0;           // packed size before any turn
    int degrees = 0;                     // stored turned this far counter-clockwise: 0, 90, 180, 270
    float offsetX = 0, offsetY = 0;      // packed area inside the original, from its bottom-left
    float originalWidth = 0, originalHeight = 0;  // size before whitespace was trimmed
    int index = -1;
    // Texture coordinates (0..1, v down) of the original's corners, in the
    // order bottom-left, bottom-right, top-left, top-right.
    Vec2 uvs[4];
};

class Atlas : public Ref {
public:
    // Loads a page's picture by its path; null when it cannot.
    using TextureLoader = std::function<Texture2D*(const std::string& path)>;

    // Reads an atlas file through the file utilities; its pages load through
    // the texture cache from the atlas's folder. Null with *error set when the
    // file is missing, malformed or names a picture that cannot be loaded.
    static Atlas* createWithFile(const std::string& path, std::string* error = nullptr);
    // Reads atlas text; page pictures load through `loader` as dir + name.
    // Without a loader pages keep only the size their `size:` line gives.
    static Atlas* createWithText(const std::string& text, const std::string& dir, const TextureLoader& loader,
                                 std::string* error = nullptr);

    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    const AtlasRegion* findRegion(const std::string& name) const;
    const Texture2D* getTexture(const AtlasRegion& region) const { return pages_[region.page].texture.get(); }

private:
    Atlas() = default;
    bool parse(const std::string& text, const std::string& dir, const TextureLoader& loader, std::string* error);

    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, std::size_t> byName_;
};

}  // namespace eng
