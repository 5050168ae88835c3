/*
 * Plays the opening logo: init puts the pictures in one transparent container over a white layer
 * and runs a fade sequence on it whose last step goes to the cover scene. While that runs, the
 * cover's pictures are already being preloaded.
 */
#include "scenes/LogoScene.h"

#include "app/SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "scenes/CoverScene2.h"
#include "scenes/ScenePicture.h"

namespace larder {

LogoScene* LogoScene::create() { return eng::createAndInit<LogoScene>(); }

bool LogoScene::init() {
    if (!Layer::init()) return false;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(eng::Color4B(255, 255, 255, 255)));

    eng::Node* container = eng::Node::create();
    // The fade actions change only the container's opacity; cascading passes it on to the pictures
    // or label inside.
    container->setCascadeOpacityEnabled(true);
    container->setOpacity(0);
    addChild(container, 1, kContainerTag);
    if (addPicture(container, "extres/logoNew.png", {size.width / 2, size.height / 2}) == nullptr) {
        // Without the logo picture, the name in its place.
        if (eng::Label* name = eng::Label::createWithSystemFont("larder", "", 80)) {
            name->setTextColor(eng::Color4B(200, 90, 40, 255));
            name->setPosition(size.width / 2, size.height / 2);
            container->addChild(name);
        }
    }
    addPicture(container, "extres/gg.png", {size.width / 2, 10}, {0.5f, 0});
    // The steps run one after another, so the cover is requested after 0.5 + 0.5 + 0.5 = 1.5
    // seconds.
    container->runAction(eng::Sequence::create(
        {eng::FadeIn::create(kFade), eng::DelayTime::create(kHold), eng::FadeOut::create(kFade),
         eng::CallFunc::create([] { SceneManager::getInstance()->goScene(Cover, false); })}));

    // The event is sent only while no save file exists, so later starts with a save don't count.
    if (!larder::SaveManager::getInstance()->isExistDataFile()) larder::Statistics::getInstance()->onEvent("logo");
    // The cover's big pictures decode on the worker while the logo shows.
    CoverScene2::preload();
    return true;
}

}  // namespace larder
