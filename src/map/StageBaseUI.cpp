// The map's hub controls from the home layout ("Shou_Ye.csb"): the top bar
// of tickets, gold and diamonds with the ticket clock, the buttons into the
// other screens with their idle icon animations, the stage switch, the
// settings list and the column of gift-bag icons.
#include <algorithm>
#include <cstdio>

#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "panels/FirstLoginGiftBagPanel.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/RandomSource.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Text.h"
#include "map/StageBase.h"
#include "data/TableId.h"
#include "panels/ClockText.h"
#include "panels/ComingLaterPanel.h"
#include "panels/CustomEvents.h"
#include "panels/GiftBags.h"
#include "panels/Items.h"
#include "panels/RecipeBook.h"
#include "profile/SaveManager.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
constexpr int kTapSound = 31;
constexpr float kGiftBagScale = 0.55f;

// A missing widget and one that is not a text both fail the cast, so callers can pass a lookup's
// result straight in.
void setText(eng::ui::Widget* widget, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
}
}  // namespace

// Searches the layout by name on each call. The result is null before the layout is loaded and for
// a name it doesn't hold, so every use has to allow for that.
eng::ui::Widget* StageBase::getHomeWidget(const std::string& name) const {
    return home_ != nullptr ? eng::ui::Helper::seekWidgetByName(home_, name) : nullptr;
}

eng::Node* StageBase::getEnergyIcon() const { return getHomeWidget("jing_li_tu_biao"); }

// Builds the hub in an order that matters: the layout first, then the icon animations, then the
// dots that must lie above them, and last the texts. If the layout can't be read, nothing is wired
// and later lookups give null.
void StageBase::initUI() {
    home_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kHomeLayout);
    if (home_ == nullptr) return;
    addChild(home_, 1);
    // Wires a tap with its sound, and skips names the layout lacks. The inner listener holds its
    // own copy of the action, because this helper is gone by the time of the tap.
    auto click = [this](const char* name, std::function<void()> fn) {
        if (eng::ui::Widget* w = getHomeWidget(name)) {
            w->setTouchEnabled(true);
            w->addClickEventListener([fn](eng::Ref*) {
                GameAudioPlayer::getInstance()->playSFX(kTapSound);
                fn();
            });
        }
    };
    click("shang_dian", [] {
        eng::Value tab(0);
        events::send(events::kShowStore, tab);
    });
    // These open the store on tab 1, while the store button above opens it on tab 0.
    for (const char* name : {"zuan_shi_jia", "Image_HuoBi_3"})
        click(name, [] {
            eng::Value tab(1);
            events::send(events::kShowStore, tab);
        });
    for (const char* name : {"neng_liang_jia", "Image_HuoBi_1"}) click(name, [] { events::send(events::kShowTicket); });
    click("bei_bao", [] { events::send(events::kShowBag); });
    click("ren_wu", [] { events::send(events::kShowMissionPanel); });
    click("Button_xing_xing", [] { events::send(events::kShowStars); });
    click("cai_pu", [] { SceneManager::getInstance()->goScene(Recipe, true); });
    click("tiao_zhan", [this] { onStageSwitch(); });
    click("she_zhi_lie_biao", [this] { showSettingList(true); });
    click("qian_dao", [this] {
        showSettingList(false);
        events::send(events::kShowCheckin);
    });
    click("she_zhi", [this] {
        showSettingList(false);
        events::send(events::kShowSetting);
    });
    // Notifications are always on here (as on the phones), so the list is
    // the short one without the reminder switch.
    if (eng::ui::Widget* remind = getHomeWidget("ti_xing")) remind->setVisible(false);
    // Wired directly instead of through the helper, so closing the list this way makes no tap
    // sound.
    if (eng::ui::Widget* backdrop = getHomeWidget("she_zhi_di"))
        backdrop->addClickEventListener([this](eng::Ref*) { showSettingList(false); });

    // For each button, the animation played once at the start and the one repeated after random
    // pauses.
    static const struct {
        const char* widget;
        const char* first;
        const char* second;
    } icons[] = {{"shang_dian", "shangdian_jingzhi", "shangdian"},
                 {"bei_bao", "beibao_jingzhi", "beibao1"},
                 {"cai_pu", "caipu_jingzhi", "caipu"},
                 {"Button_xing_xing", "xingji_jingzhi", "xingji_1"}};
    for (const auto& icon : icons) {
        eng::SkeletonAnimation* a =
            addSpineAtWidget(getHomeWidget(icon.widget), icon.first, icon.second, "tubiao.skel", "tubiao.atlas");
        // The pointers kept here stay null when the skeleton could not be made, so their users
        // must check them.
        if (std::string(icon.widget) == "bei_bao") bagAnimation_ = a;
        if (std::string(icon.widget) == "Button_xing_xing") starAnimation_ = a;
        if (std::string(icon.widget) == "cai_pu") recipeAnimation_ = a;
    }
    refreshStageSwitch();
    // The red dots stay above the icon animations.
    for (const char* name : {"cai_pu_hong_dian", "xing_ji_hong_dian"}) {
        eng::ui::Widget* dot = getHomeWidget(name);
        if (dot == nullptr || dot->getParent() == nullptr) continue;
        // Read before the dot leaves its parent, since its place on screen depends on that parent.
        const eng::Vec2 world = dot->getWorldPosition();
        // Removal drops the old parent's reference, which could destroy the dot; this extra one
        // keeps it alive until the layer holds it.
        dot->retain();
        dot->removeFromParent();
        dot->setPosition(convertToNodeSpace(world));
        // The same z-order as the icon animations. Among equals the later child is drawn on top,
        // so this has to follow the creation of the icons.
        addChild(dot, 2);
        dot->release();
        redDots_[name] = dot;
    }
    updateRecipeRedPoint();
    updateStarsRedPoint();
    updateMissionRedPoint();
    if (eng::ui::Widget* templ = getHomeWidget("Li_Bao")) {
        templ->setVisible(false);
        // The hidden template marks the top slot of the gift-bag column; every icon's place is
        // counted down from here.
        giftBase_ = templ->getPosition();
    }
    updateUI();
    // Called once by hand so the clock texts are filled at once, without waiting for a timer.
    ticketRecoverUpdate(0);
}

// Lays a skeleton over a button and starts its idle cycle. The skeleton is a child of the layer,
// not of the button, hence the conversion of the position through world space.
eng::SkeletonAnimation* StageBase::addSpineAtWidget(eng::ui::Widget* widget, const std::string& first,
                                                   const std::string& second, const std::string& skeleton,
                                                   const std::string& atlas) {
    if (widget == nullptr) return nullptr;
    eng::SkeletonAnimation* a = SpineDataCache::getInstance()->createAnimationWithBinary(skeleton, atlas, 1.0f);
    if (a == nullptr) return nullptr;  // the button keeps its own picture
    // Made transparent instead of invisible, so the button keeps taking taps under the skeleton.
    widget->setOpacity(0);
    a->setPosition(convertToNodeSpace(widget->getWorldPosition()));
    addChild(a, 2);
    // Listed so that uiIconSetVisible can hide and show the icons together.
    iconAnimations_.push_back(a);
    randomPlayAnimation(a, first, second);
    return a;
}

void StageBase::randomPlayAnimation(eng::SkeletonAnimation* animation, const std::string& first,
                                    const std::string& second) {
    animation->setAnimation(0, first, false);
    // Every completed animation on track 0 queues the second one with a delay of 5 to 10 seconds,
    // and its own end queues the next, so the cycle feeds itself. The listener belongs to the
    // skeleton, so a one-shot set from elsewhere, such as the bag's, also leads back into the
    // cycle.
    animation->setCompleteListener([animation, second](eng::TrackEntry* entry) {
        if (entry->getTrackIndex() != 0) return;
        const int pause = eng::Director::getInstance()->getRandom()->randomInt(5, 10);
        animation->addAnimation(0, second, false, static_cast<float>(pause));
    });
}

// Picks one of three looks: the way back on the special map, the animated entry once it is
// unlocked, or the dim button. In the locked case no skeleton is made and switchAnimation_ is not
// set, which lets placeSPIcon adopt the emblem that flies in.
void StageBase::refreshStageSwitch() {
    eng::ui::Widget* button = getHomeWidget("tiao_zhan");
    if (button == nullptr) return;
    const bool unlocked = larder::UserData::getInstance()->isUnLockSPLevel();
    if (isSpecial())
        switchAnimation_ = addSpineAtWidget(button, "putong_jingzhi", "putong", "tubiao.skel", "tubiao.atlas");
    else if (unlocked)
        switchAnimation_ = addSpineAtWidget(button, "tzgk_jingzhi", "tzgk_2", "tzgk.skel", "tzgk.atlas");
    else
        button->setBright(false);  // locked: drawn dim until the special stage opens
}

void StageBase::onStageSwitch() {
    // Ignores further taps once a switch has begun, so the scene change is asked for only once.
    if (switching_) return;
    GameData* play = GameData::getInstance();
    larder::UserData* profile = larder::UserData::getInstance();
    // The lock is checked before the switch turns itself off, so a refused
    // tap leaves it working.
    if (!isSpecial() && !profile->isUnLockSPLevel()) {
        showLaterScreen(ComingLaterPanel::kSpecialLockedText);
        return;
    }
    switching_ = true;
    if (eng::ui::Widget* button = getHomeWidget("tiao_zhan")) button->setTouchEnabled(false);
    play->stageEnterMode = 2;
    // The mode is flipped before the level is looked up, because the lookup takes the new mode:
    // from the normal map it becomes true and the newest special level is chosen. All of this must
    // be set before the scene change.
    play->spMode = !isSpecial();
    play->currentLevelId = profile->getNewestLevelId(play->spMode);
    SceneManager::getInstance()->goStageScene(true);
}

void StageBase::showLaterScreen(int text) {
    if (laterPanel_ != nullptr) laterPanel_->showText(text, false);
}

void StageBase::showSettingList(bool show) {
    for (const char* name : {"Image_She_Zhi", "she_zhi_di"})
        if (eng::ui::Widget* w = getHomeWidget(name)) w->setVisible(show);
}

void StageBase::updateUI() {
    larder::UserData* profile = larder::UserData::getInstance();
    // Two 32-bit numbers take at most 11 characters each, so with the slash and the closing zero
    // 24 bytes are enough.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", profile->getTicket(), profile->getMaxTicket());
    setText(getHomeWidget("neng_liang"), text);
    setText(getHomeWidget("jin_bi_shu"), std::to_string(profile->getItemCount(items::kGold)));
    setText(getHomeWidget("zuan_shi_shu"), std::to_string(profile->getItemCount(items::kDiamond)));
    // An unlimited ticket replaces the count and its plus button, so exactly one of the two
    // displays is visible.
    const bool unlimited = profile->isUseInfinitiTicket();
    for (const char* name : {"neng_liang", "neng_liang_jia"})
        if (eng::ui::Widget* w = getHomeWidget(name)) w->setVisible(!unlimited);
    if (eng::ui::Widget* w = getHomeWidget("wu_xian_wei_zhi")) {
        w->setVisible(unlimited);
        // The unlimited ticket's own animation stands where the count was.
        if (unlimited && infiniteAnimation_ == nullptr) {
            // Made the first time it is needed and then kept. As a child of the widget it is
            // hidden with it when the unlimited ticket runs out, so no separate clean-up is
            // needed.
            infiniteAnimation_ =
                SpineDataCache::getInstance()->createAnimationWithBinary("jiajingli.skel", "jiajingli.atlas", 1.0f);
            if (infiniteAnimation_ != nullptr) {
                infiniteAnimation_->setAnimation(0, "wuxianjingli", true);
                w->addChild(infiniteAnimation_, -1);
            }
        }
    }
    // The recovery clock has meaning only while tickets are still being refilled.
    if (eng::ui::Widget* w = getHomeWidget("Image_time")) w->setVisible(!unlimited && !profile->isFullTicket());
}

// Writes the clock that applies, then refreshes the whole bar, and last tells listeners that time
// has moved on. With full tickets and no unlimited one, no clock text is written, since updateUI
// hides that clock.
void StageBase::ticketRecoverUpdate(float) {
    larder::UserData* profile = larder::UserData::getInstance();
    auto* tickets = larder::TicketRecoverManager::getInstance();
    if (profile->isUseInfinitiTicket())
        setText(getHomeWidget("wu_xian_shi_jian"), clockText(tickets->getLastInfinitiSlotTimeLeft()));
    else if (!profile->isFullTicket())
        setText(getHomeWidget("shi_jian"), clockText(tickets->getLastSlotTimeLeft()));
    updateUI();
    events::send(events::kTicketTick);
}

// For callers that don't go through the buttons: it plays the tap sound itself and sends the same
// event as they do.
void StageBase::openStorePanel(int tab) {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    eng::Value v(tab);
    events::send(events::kShowStore, v);
}

void StageBase::openBagPanel() {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    events::send(events::kShowBag);
}

void StageBase::openTicketPanel() {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    events::send(events::kShowTicket);
}

void StageBase::uiIconSetVisible(bool visible) {
    for (eng::SkeletonAnimation* a : iconAnimations_) a->setVisible(visible);
}

// Nodes with a higher global order are drawn after those at zero, wherever they sit in the tree,
// so the raised bar shows above the panels. The order is not passed on to children, so the
// unlimited ticket's animation is set separately.
void StageBase::topBarChangeOrder(bool raise) {
    if (infiniteAnimation_ != nullptr) infiniteAnimation_->setGlobalZOrder(raise ? 1.0f : 0.0f);
    for (const char* name : {"Image_HuoBi_1", "Image_HuoBi_2", "Image_HuoBi_3"})
        if (eng::ui::Widget* w = getHomeWidget(name)) w->setGlobalZOrder(raise ? 1.0f : 0.0f);
}

// --- gift bags -------------------------------------------------------------

std::vector<int> StageBase::getGiftBagIds() const {
    std::vector<int> ids;
    for (const auto& [id, icon] : giftBags_) ids.push_back(id);
    return ids;
}

eng::ui::Widget* StageBase::getGiftBagIcon(int id) const {
    auto it = giftBags_.find(id);
    return it != giftBags_.end() ? it->second : nullptr;
}

// Adds only the icon and leaves the profile alone. A zero id, an id already shown or a missing
// template changes nothing.
void StageBase::_addGiftBag(int id) {
    eng::ui::Widget* templ = getHomeWidget("Li_Bao");
    if (id == 0 || giftBags_.count(id) != 0 || templ == nullptr || templ->getParent() == nullptr) return;
    auto* icon = dynamic_cast<eng::ui::Button*>(templ->clone());
    if (icon == nullptr) return;
    const DBC* bags = DBCManage::getInstance()->getDataBase(table::kGiftBags);
    const DBC::DBC_FIELD* row = bags != nullptr ? bags->search(id) : nullptr;
    // The picture is read only if the table has column 1, its type is 1 and the text is not null.
    // Otherwise the clone keeps the template's picture.
    if (row != nullptr && bags->getColumnCount() > 1 && bags->getColumnType(1) == 1 && row[1].toString() != nullptr) {
        const std::string picture = row[1].toString();
        icon->loadTextures(picture, picture, "");
        icon->ignoreContentAdaptWithSize(true);
    }
    icon->setVisible(true);
    icon->setScale(kGiftBagScale);
    icon->setTag(id);
    // The slot is the number of icons already shown, so the first sits at the base and the third
    // two steps below it. The icon must therefore be entered in the map after this line.
    icon->setPosition(giftBase_ - eng::Vec2(0, kGiftBagStep * static_cast<float>(giftBags_.size())));
    icon->addClickEventListener([id](eng::Ref*) {
        eng::Value v(id);
        events::send(events::kGiftBag, v);
    });
    // The template's own parent, because the base position is measured in its space.
    templ->getParent()->addChild(icon);
    giftBags_[id] = icon;
}

void StageBase::addGiftBag(int id) {
    if (id == 0) return;
    larder::UserData* profile = larder::UserData::getInstance();
    // Asked before the icon is added, since adding it enters the id in the map.
    const bool fresh = giftBags_.count(id) == 0;
    _addGiftBag(id);
    if (fresh && !profile->hasGiftBag(id)) {
        profile->addGiftBagData(id);
        larder::SaveManager::getInstance()->save();
    }
    // The panel is opened from a timer, after this call has returned, and also for a bag already
    // shown. The key holds the id, as in giftBag7, so bags added together don't share one timer.
    scheduleOnce(
        [id](float) {
            eng::Value v(id);
            events::send(events::kGiftBag, v);
        },
        0.01f, "giftBag" + std::to_string(id));
}

void StageBase::removeGiftBag(int id) {
    auto it = giftBags_.find(id);
    // An id that is not shown has no icon to take away, and the column
    // stays as it stands.
    if (it == giftBags_.end()) return;
    // The icon is detached while the iterator is still valid; erasing the entry ends its use.
    it->second->removeFromParent();
    giftBags_.erase(it);
    larder::UserData* profile = larder::UserData::getInstance();
    if (profile->hasGiftBag(id)) {
        profile->removeGiftBag(id);
        larder::SaveManager::getInstance()->save();
    }
    layoutGiftBags(true);
}

// Gives each icon the slot of its place in the map. When the second of three goes, the first stays
// put and the third moves up from two steps below the base to one.
void StageBase::layoutGiftBags(bool animated) {
    int index = 0;
    for (const auto& [id, icon] : giftBags_) {
        const eng::Vec2 at = giftBase_ - eng::Vec2(0, kGiftBagStep * static_cast<float>(index++));
        // Stops a slide still under way from an earlier removal, which would otherwise pull the
        // icon towards its old slot.
        icon->stopAllActions();
        if (animated)
            icon->runAction(eng::MoveTo::create(0.3f, at));
        else
            icon->setPosition(at);
    }
}

void StageBase::removeStaleGiftBags() {
    larder::UserData* profile = larder::UserData::getInstance();
    if (profile->giftbagLastDay_ == profile->getPlayDay()) return;
    // The ids are collected first because removing bags while walking the profile's list would
    // disturb the walk.
    std::vector<int> stale;
    for (const auto& bag : profile->getGiftBagDataList())
        if (giftbags::isGiftBagChaoZhi(bag.type_)) stale.push_back(bag.type_);
    for (int id : stale) profile->removeGiftBag(id);
    if (!stale.empty()) larder::SaveManager::getInstance()->save();
}

void StageBase::createGiftBags() {
    larder::UserData* profile = larder::UserData::getInstance();
    // On a new play day yesterday's super-value offers go.
    removeStaleGiftBags();
    std::vector<int> ids;
    for (const auto& bag : profile->getGiftBagDataList()) ids.push_back(bag.type_);
    // Uses the plain form, so restoring the column neither saves the profile nor opens a panel for
    // each bag.
    for (int id : ids) _addGiftBag(id);
}

void StageBase::createLoginGiftBag() {
    // The welcome present opens first in the entry chain. The profile's first
    // visit ends with the present's own save, so a game that stops before the
    // present is taken offers it again.
    GameData::getInstance()->setFirstLoginFlag(true);
    firstLoginPanel_ = FirstLoginGiftBagPanel::create();
    if (firstLoginPanel_ != nullptr) addChild(firstLoginPanel_, kGiftBagPanelZ);
}

}  // namespace larder
