#pragma once
// A bitmap font ready to draw: its .fnt description and its page textures,
// loaded once per file. Pages are looked up beside the .fnt file.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/BMFontReader.h"
#include "engine/media/Texture2D.h"

namespace eng {

class BitmapFont : public Ref {
public:
    // The shared font; null when the description is refused or a page does
    // not load (`error` says why).
    static BitmapFont* get(const std::string& fntFile, std::string* error = nullptr);
    static void purgeCache();

    const BMFontData& data() const { return data_; }
    Texture2D* page(int index) const;

private:
    BitmapFont() = default;
    BMFontData data_;
    std::vector<RefPtr<Texture2D>> pages_;
};

}  // namespace eng
