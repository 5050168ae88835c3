/*
 * Shows the result of the level checks for one dropped file. Both kinds of drop event end in
 * check, which remembers the path and validates at once; the timer then repeats _check on that
 * path. Each run replaces the errors, the sizes and the label together, so the getters match what
 * is on screen.
 */
#include "tools/DetectionTmxScene.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Value.h"
#include "engine/media/Label.h"
#include "engine/media/tmx/TMXMapInfo.h"

namespace larder {

DetectionTmxScene* DetectionTmxScene::create() { return eng::createAndInit<DetectionTmxScene>(); }

bool DetectionTmxScene::init() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    if (!initWithColor(eng::Color4B::WHITE, win.width, win.height)) return false;
    result_ = eng::Label::createWithSystemFont("", "Arial", kFontSize);
    if (result_ == nullptr) return false;
    // Anchored at its top left corner, so that a longer report grows downwards from the margin.
    result_->setAnchorPoint({0, 1});
    result_->setPosition({kMargin, win.height - kMargin});
    // Long messages wrap inside the window instead of leaving it.
    result_->setMaxLineWidth(win.width - 2 * kMargin);
    addChild(result_);

    eng::EventDispatcher* events = director->getEventDispatcher();
    listeners_.push_back(events->addCustomEventListener(kDropEvent, [this](eng::EventCustom* e) {
        std::vector<std::string> paths;
        // A drop event without data gives an empty list, which check ignores, so the current file
        // stays.
        if (const auto* list = e != nullptr ? static_cast<const eng::ValueVector*>(e->getUserData()) : nullptr)
            for (const eng::Value& v : *list) paths.push_back(v.asString());
        check(paths);
    }));
    auto* drops = eng::EventListenerDrop::create([this](eng::EventDrop* e) { check(e->getPaths()); });
    events->addEventListenerWithFixedPriority(drops, 1);
    listeners_.push_back(drops);
    schedule([this](float dt) { _check(dt); }, kCheckInterval, "check");
    return true;
}

void DetectionTmxScene::onExit() {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    // The callbacks hold `this`, so they must be gone from the dispatcher before the scene is
    // destroyed.
    for (eng::EventListener* l : listeners_) events->removeEventListener(l);
    listeners_.clear();
    LayerColor::onExit();
}

void DetectionTmxScene::check(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // Further files of the same drop are ignored.
    path_ = paths.front();
    _check(0);
}

void DetectionTmxScene::_check(float) {
    if (path_.empty()) return;
    eng::RefPtr<eng::TMXMapInfo> info;
    errors_ = checkLevelMapFile(path_, &info);
    // Without map info the sizes go back to their defaults instead of keeping those of the
    // previous check.
    mapSize_ = info ? info->getMapSize() : eng::Size();
    tileSize_ = info ? info->getTileSize() : eng::Size();
    result_->setTextColor(errors_.empty() ? eng::Color4B(eng::Color3B::GREEN) : eng::Color4B(eng::Color3B::RED));
    result_->setString(formatLevelReport(path_, errors_));
}

}  // namespace larder
