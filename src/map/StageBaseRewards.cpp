// The map's panels of the store, the gift bags and the daily rewards, and
// what the map lends them: the column of gift bag icons a bought bag leaves,
// its action list for the first check-in's icon, the bag the star rewards
// fly into, and the stage switch that takes the special stage's emblem.
#include "map/StageBase.h"

#include "actions/WrapAction.h"
#include "engine/core/Actions.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Widget.h"
#include "panels/BuyPanel.h"
#include "panels/CheckInPanel.h"
#include "panels/GiftBagPanel.h"
#include "panels/ShortOfCurrencyPanel.h"
#include "panels/StorePanel.h"
#include "panels/MissionPanel.h"
#include "panels/StarsPanel.h"

namespace larder {

namespace {
constexpr int kIconZ = 2;  // the icon animations' z-order on the layer
}

void StageBase::createRewardPanels() {
    auto add = [this](auto* panel, int z) {
        if (panel != nullptr) addChild(panel, z);
        return panel;
    };
    storePanel_ = add(StorePanel::create(), kStorePanelZ);
    buyPanel_ = add(BuyPanel::create(), kBuyPanelZ);
    noDiamondPanel_ = add(NoDiamondPanel::create(), kNoCurrencyPanelZ);
    noGoldPanel_ = add(NoGoldPanel::create(), kNoCurrencyPanelZ);
    giftBagPanel_ = add(GiftBagPanel::create([this](int id) { removeGiftBag(id); }), kGiftBagPanelZ);
    checkInPanel_ = CheckInPanel::create(actions_, [this]() -> ActionBase* { return getFirstCheckinAction(); });
    if (checkInPanel_ != nullptr) addChild(checkInPanel_, kCheckInPanelZ);
    StarsPanel::Host host;
    host.bag = [this]() -> eng::Node* { return getBagAnimation(); };
    host.bagCollect = [this] { bagCollect(); };
    host.placeSPIcon = [this](eng::Node* emblem) { placeSPIcon(emblem); };
    starsPanel_ = StarsPanel::create(std::move(host));
    if (starsPanel_ != nullptr) addChild(starsPanel_, kStarsPanelZ);
    missionPanel_ = MissionPanel::create();
    if (missionPanel_ != nullptr) addChild(missionPanel_, kMissionPanelZ);
}

void StageBase::placeSPIcon(eng::Node* emblem) {
    eng::ui::Widget* button = getHomeWidget("tiao_zhan");
    if (emblem == nullptr) {
        setGlobalTouchEnable(true);
        return;
    }
    if (emblem->getParent() != this) {
        const eng::Vec2 world = emblem->getWorldPosition();
        emblem->retain();
        emblem->removeFromParent();
        emblem->setPosition(convertToNodeSpace(world));
        addChild(emblem, kIconZ);
        emblem->release();
    }
    if (button == nullptr) {
        setGlobalTouchEnable(true);
        return;
    }
    button->setBright(true);
    button->setOpacity(0);  // the emblem stands for the button's picture
    const eng::Vec2 target = convertToNodeSpace(button->getWorldPosition());
    auto* animation = dynamic_cast<eng::SkeletonAnimation*>(emblem);
    emblem->runAction(eng::Sequence::create(
        eng::Spawn::create({eng::MoveTo::create(0.4f, target), eng::ScaleTo::create(0.4f, 1.0f)}),
        eng::CallFunc::create([this, emblem, animation] {
            emblem->setGlobalZOrder(0);
            if (animation != nullptr) {
                if (switchAnimation_ == nullptr) switchAnimation_ = animation;
                randomPlayAnimation(animation, "tzgk_1", "tzgk_2");
            }
            setGlobalTouchEnable(true);
        })));
}

}  // namespace larder
