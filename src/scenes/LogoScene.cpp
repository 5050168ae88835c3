#include "scenes/LogoScene.h"

#include "app/SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "scenes/ScenePicture.h"

LogoScene* LogoScene::create() { return eng::createAndInit<LogoScene>(); }

bool LogoScene::init() {
    if (!Layer::init()) return false;
    const eng::Size size = eng::Director::getInstance()->getWinSize();
    addChild(eng::LayerColor::create(eng::Color4B(255, 255, 255, 255)));

    eng::Node* container = eng::Node::create();
    container->setCascadeOpacityEnabled(true);
    container->setOpacity(0);
    addChild(container, 1, kContainerTag);
    addPicture(container, "extres/logoNew.png", {size.width / 2, size.height / 2});
    addPicture(container, "extres/gg.png", {size.width / 2, 10}, {0.5f, 0});
    container->runAction(eng::Sequence::create(
        {eng::FadeIn::create(kFade), eng::DelayTime::create(kHold), eng::FadeOut::create(kFade),
         eng::CallFunc::create([] { SceneManager::getInstance()->goScene(Cover, false); })}));

    if (!larder::SaveManager::getInstance()->isExistDataFile()) larder::Statistics::getInstance()->onEvent("logo");
    return true;
}
