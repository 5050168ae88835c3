/*
 * Sets up a scene at the director's window size, positioned by its origin, and clones it through
 * create() before copying properties.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene* Scene::create() { return createAndInit<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Node* Scene::cloneSelf() const {
    Scene* s = Scene::create();
    copyPropertiesTo(s);
    return s;
}

}  // namespace eng
