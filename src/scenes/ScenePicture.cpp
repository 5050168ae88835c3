/*
 * Loads a sprite, places it under the given parent and returns it, or returns null with the parent
 * left untouched.
 */
#include "scenes/ScenePicture.h"

#include "engine/media/Sprite.h"

namespace larder {

eng::Sprite* addPicture(eng::Node* parent, const std::string& file, const eng::Vec2& position,
                        const eng::Vec2& anchor, int zOrder, int tag) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite == nullptr) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    // A negative tag, the default, means the child gets none; 0 is passed on.
    if (tag >= 0)
        parent->addChild(sprite, zOrder, tag);
    else
        parent->addChild(sprite, zOrder);
    return sprite;
}

}  // namespace larder
