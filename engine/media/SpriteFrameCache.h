#pragma once
// Sprite frames by name, loaded from sheets. A sheet is taken whole or not at
// all: when its description does not parse, its texture does not load or a
// frame leaves the texture, nothing of it is added and the reason is kept.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/media/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The texture is the sheet's textureFileName beside the sheet, or the
    // sheet's name with ".png" when it names none. Loading a sheet again is a
    // no-op that succeeds.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // From a description already in memory (`key` names it for removal).
    bool addSpriteFramesWithText(const std::string& text, const std::string& key, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Why the last failed add failed.
    const std::string& getLastError() const { return lastError_; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no loaded sheet has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    std::size_t size() const { return frames_.size(); }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    bool addSheet(const std::string& text, const std::string& key, Texture2D* texture, const std::string& plistPath,
                  const std::string& textureFileName);
    std::string keyFor(const std::string& plist) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Sheet key -> the names it added and the frames it added under them.
    std::unordered_map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> sheets_;
    std::string lastError_;
};

}  // namespace eng
