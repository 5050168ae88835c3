/*
 * Shows one randomly chosen picture, then preloads sound effects and hands over to the game scene.
 * init builds the layout and picks the picture; the preloading waits for
 * onEnterTransitionDidFinish, when the screen has already been entered. The scene change is
 * scheduled only after the preload call returns.
 */
#include "scenes/LoadingScene.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "data/DBCManage.h"
#include "engine/core/Director.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/Sprite.h"
#include "engine/media/audio/SimpleAudioEngine.h"

namespace larder {

LoadingScene* LoadingScene::create() { return eng::createAndInit<LoadingScene>(); }

eng::Node* LoadingScene::loadLayout() {
    if (eng::Node* layout = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout)) return layout;
    // Without the layout document: three plain pictures in its place, so the
    // screen and its choice still work.
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    eng::Node* root = eng::Node::create();
    root->setContentSize(size);
    for (const char* name : {"1", "2", "3"}) {
        const std::string file = std::string("ui/loading_") + name + ".png";
        eng::Node* picture = eng::Sprite::create(file);
        if (picture == nullptr) picture = eng::LayerColor::create(eng::Color4B(250, 236, 210, 255));
        // Both a sprite and a plain colour layer get these settings, and each takes its number as
        // its name, since showOneLoadingPicture finds pictures by name.
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(size.width / 2, size.height / 2);
        root->addChild(picture, 0, name);
    }
    return root;
}

bool LoadingScene::init() {
    if (!Layer::init()) return false;
    layout_ = loadLayout();
    // A null layout doesn't fail init: the screen stays empty but still moves on to the game.
    if (layout_ != nullptr) {
        addChild(layout_);
        showOneLoadingPicture(layout_);
    }
    return true;
}

std::string LoadingScene::showOneLoadingPicture(eng::Node* root) {
    std::vector<eng::Node*> pictures;
    for (const char* name : {"1", "2", "3"}) {
        if (eng::Node* n = root->getChildByName(name)) {
            n->setVisible(false);
            pictures.push_back(n);
        }
    }
    if (pictures.empty()) return {};
    // A Fisher-Yates shuffle: entry i swaps with one of 0..i. With three pictures j comes from {0,
    // 1}, then from {0, 1, 2}, which gives six possible outcomes. A single picture skips the loop
    // and draws no random number.
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(::lrand48()) % (i + 1);
        std::swap(pictures[i], pictures[j]);
    }
    pictures.front()->setVisible(true);
    return pictures.front()->getName();
}

int LoadingScene::preloadEffects() { return GameAudioPlayer::preloadMarkedEffects(); }

void LoadingScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    preloadEffects();
    scheduleOnce([](float) { SceneManager::getInstance()->goScene(Game, false); }, kGoDelay, "go");
}

}  // namespace larder
