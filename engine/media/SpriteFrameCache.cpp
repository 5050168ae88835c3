/*
 * Keeps sprite frames in one map by name and, beside it, a record of which names each sheet
 * brought in. The loading calls work out a key, return early when that key is already recorded,
 * and otherwise pass the text to addSheet(), which parses it, finds the texture, builds all the
 * frames and only then changes the maps. Removal by sheet reads the record back and erases just
 * the names that still point at that sheet's frames.
 */
#include "engine/media/SpriteFrameCache.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/FileUtils.h"
#include "engine/media/SpriteSheetReader.h"
#include "engine/media/TextureCache.h"

namespace eng {

namespace {
// After destroyInstance() the next getInstance() builds a new, empty cache, so pointers to the old
// one must not be kept.
std::unique_ptr<SpriteFrameCache>& slot() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as an extension only after the last slash: "ui/menu.plist" becomes "ui/menu.png",
// while "ui.v2/menu" becomes "ui.v2/menu.png".
std::string withPngExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!slot()) slot() = std::make_unique<SpriteFrameCache>();
    return slot().get();
}

void SpriteFrameCache::destroyInstance() { slot().reset(); }

// Names that resolve to the same full path share one key. A name that does not resolve serves as
// its own key.
std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    const std::string key = keyFor(plist);
    // A sheet already recorded returns here, before anything is read, so a different texture name
    // given on a second call has no effect.
    if (sheets_.count(key)) return true;
    Data bytes;
    if (!FileUtils::getInstance()->getContents(plist, &bytes)) {
        lastError_ = fmt::format("sprite sheet: cannot read '{}'", plist);
        return false;
    }
    return addSheet(std::string(bytes.begin(), bytes.end()), key, nullptr, plist, textureFileName);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    const std::string key = keyFor(plist);
    if (sheets_.count(key)) return true;
    if (!texture) {
        lastError_ = fmt::format("sprite sheet: no texture given for '{}'", plist);
        return false;
    }
    Data bytes;
    if (!FileUtils::getInstance()->getContents(plist, &bytes)) {
        lastError_ = fmt::format("sprite sheet: cannot read '{}'", plist);
        return false;
    }
    return addSheet(std::string(bytes.begin(), bytes.end()), key, texture, plist, {});
}

bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text, const std::string& key, Texture2D* texture) {
    if (!texture) {
        lastError_ = fmt::format("sprite sheet: no texture given for '{}'", key);
        return false;
    }
    // The key is compared and stored exactly as given, without going through keyFor().
    if (sheets_.count(key)) return true;
    return addSheet(text, key, texture, key, {});
}

bool SpriteFrameCache::addSheet(const std::string& text, const std::string& key, Texture2D* texture,
                                const std::string& plistPath, const std::string& textureFileName) {
    SpriteSheet sheet;
    std::string error;
    if (!readSpriteSheet(text, &sheet, &error)) {
        lastError_ = fmt::format("{} ({})", error, plistPath);
        return false;
    }
    RefPtr<Texture2D> tex = texture;
    if (!tex) {
        // A name passed by the caller is used as it stands. Otherwise "ui/menu.plist" naming
        // "menu_hd.png" gives "ui/menu_hd.png", and one naming nothing gives "ui/menu.png".
        std::string name = textureFileName;
        if (name.empty())
            name = sheet.textureFileName.empty() ? withPngExtension(plistPath)
                                                 : directoryOf(plistPath) + sheet.textureFileName;
        tex = TextureCache::getInstance()->addImage(name);
        if (!tex) {
            lastError_ = fmt::format("sprite sheet: texture '{}' of '{}' does not load", name, plistPath);
            return false;
        }
    }
    // Frames are gathered here first, so a bad one found halfway returns with both maps untouched.
    std::vector<RefPtr<SpriteFrame>> made;
    made.reserve(sheet.frames.size());
    for (const SpriteSheetFrame& f : sheet.frames) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(tex.get(), f.rect, f.rotated, f.offset, f.sourceSize);
        if (!frame) {
            lastError_ = fmt::format("sprite sheet: frame '{}' of '{}' lies outside its {}x{} texture", f.name,
                                     plistPath, tex->getPixelsWide(), tex->getPixelsHigh());
            return false;
        }
        made.emplace_back(frame);
    }
    // This creates the record even for a sheet without frames, so that sheet counts as loaded too.
    auto& names = sheets_[key];
    for (std::size_t i = 0; i < made.size(); ++i) {
        const SpriteSheetFrame& f = sheet.frames[i];
        frames_[f.name] = made[i];
        // The record's raw pointer holds no reference; it serves to tell later whether the name
        // still belongs to this sheet.
        names.emplace_back(f.name, made[i].get());
        for (const std::string& alias : f.aliases) {
            frames_[alias] = made[i];
            names.emplace_back(alias, made[i].get());
        }
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(keyFor(plist)) != 0;
}

// Replaces any frame already under the name. No sheet record is made, so removing a sheet leaves a
// frame added this way in place.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// The sheet's record stays, so the sheet still counts as loaded.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(keyFor(plist));
    if (it == sheets_.end()) return;
    // A name a later sheet took over stays with that sheet.
    for (const auto& [name, frame] : it->second) {
        auto f = frames_.find(name);
        if (f != frames_.end() && f->second == frame) frames_.erase(f);
    }
    // The record goes last because the loop above is reading its list.
    sheets_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the reference held by the map entry itself.
        if (it->second->getReferenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace eng
