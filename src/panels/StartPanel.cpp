/*
 * Prepares a level: shows its name, stars and ranking, lets the player pick or buy boosters, and
 * starts play. Init loads the booster prices, then builds the layout, and each show event resets
 * the three slots and fills them for the current level. Picking a booster only marks it; the start
 * button takes tickets and boosters from the profile, saves, and passes the chosen ones on through
 * GameData. From then on the event dispatcher is off and the queued energy animation leads to the
 * loading scene. The flag pausedDispatcher_ ties this together: it blocks further taps and
 * closing, and tells the panel that it has to switch input back on.
 */
#include "panels/StartPanel.h"

#include <cstdio>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/ComingLaterPanel.h"
#include "panels/CustomEvents.h"
#include "panels/FingerTipAnimation.h"
#include "panels/Items.h"
#include "panels/Missions.h"
#include "profile/RankData.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"
#include "util/MoveActions.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

// The order fixes the layout: slot s uses the widgets numbered s + 1, so the first item belongs to
// "Item_Button_1", "JiaGe_1" and so on.
constexpr int kSlotItems[StartPanel::kSlots] = {items::kEnergy, items::kSameColor, items::kAddStep};
constexpr const char* kFont = "mnjyh.ttf";

// The format must take exactly one int. snprintf cuts names that do not fit into 47 characters and
// always ends them with a zero; ("suo_%d", 2) gives "suo_2".
std::string numbered(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A null widget fails both casts and is ignored, so lookups can be passed in unchecked.
void setText(eng::ui::Widget* widget, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(widget)) atlas->setString(text);
}

void showNode(eng::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
}

// Grows back from a tenth of its size to `scale`.
void popIn(eng::Node* node, float scale) {
    if (node == nullptr) return;
    // Ends a pop that is still running when the panel is shown again, so two scale actions do not
    // work on the same node.
    node->stopAllActions();
    node->setScale(0.1f);
    node->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.5f, scale)));
}

}  // namespace

StartPanel* StartPanel::create(eng::Node* host, std::function<eng::Node*()> energyIcon) {
    return eng::createAndInit<StartPanel>(host, std::move(energyIcon));
}

bool StartPanel::init(eng::Node* host, std::function<eng::Node*()> energyIcon) {
    if (!BasePanel::init()) return false;
    host_ = host;
    energyIcon_ = std::move(energyIcon);
    const DBC* prices = DBCManage::getInstance()->getDataBase(items::kBoosterPriceTable);
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots_[static_cast<std::size_t>(s)];
        slot.item = kSlotItems[s];
        // Prices are looked up by item id. A missing table, a missing row or too few columns all
        // end in the same fallback: gold as currency and no price.
        const DBC::DBC_FIELD* row = prices != nullptr ? prices->search(slot.item) : nullptr;
        // A booster without a price cannot be bought (price -1).
        slot.currency = row != nullptr && prices->getColumnCount() > 2 ? row[1].toInt() : items::kGold;
        slot.price = row != nullptr && prices->getColumnCount() > 2 ? row[2].toInt() : -1;
    }
    // Queue for the ticket flight and the change of scene. As a child of the panel it lives and
    // runs with it.
    actions_ = larder::ActionList::create();
    addChild(actions_);
    registerEvent(events::kShowStart, [this](eng::EventCustom* e) { show(e); });
    // Comes after the price loop, because building the layout writes each slot's currency icon and
    // price into its widgets.
    lazyInit();
    finger_ = FingerTipAnimation::create();
    if (finger_ != nullptr) {
        addChild(finger_, 20);
        // The hint timer is started only for a finger that loaded properly; fingerUpdate then
        // decides at every tick whether to show it.
        if (finger_->isValid()) schedule([this](float dt) { fingerUpdate(dt); }, kFingerEvery, "fingerUpdate");
    }
    return true;
}

void StartPanel::fingerUpdate(float) {
    eng::ui::Widget* start = getWidget("start");
    // The hint is for a player who waits on the open panel. It does not run while the panel is
    // closed or once start has been pressed.
    if (finger_ == nullptr || start == nullptr || !isOpen() || started_) return;
    finger_->showAt(start->getWorldPosition());
    // One pulse lasts 1.05 seconds, including the short wait for the finger, and ends at scale 1
    // so that repeated pulses do not drift.
    start->runAction(eng::Sequence::create(eng::DelayTime::create(0.15f),
                                           eng::EaseSineIn::create(eng::ScaleTo::create(0.3f, 1.05f)),
                                           eng::EaseSineOut::create(eng::ScaleTo::create(0.3f, 0.95f)),
                                           eng::EaseBackOut::create(eng::ScaleTo::create(0.3f, 1.0f))));
}

void StartPanel::onExit() {
    // However the map is left (the loading screen, a stage switch, the
    // process going down), input comes back.
    restoreDispatcher();
    BasePanel::onExit();
}

void StartPanel::restoreDispatcher() {
    // Only a pause made by this panel is undone. Clearing the flag makes a second call harmless,
    // which matters because both the end of the animation and onExit call this.
    if (!pausedDispatcher_) return;
    pausedDispatcher_ = false;
    eng::Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

eng::ui::Widget* StartPanel::getWidget(const std::string& name) const {
    return layout_ != nullptr ? eng::ui::Helper::seekWidgetByName(layout_, name) : nullptr;
}

void StartPanel::lazyInit() {
    // Called by init and again by each show. The second call does nothing once the layout is
    // there, and retries the load if it failed.
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    built_ = true;
    addChild(layout_);
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots_[static_cast<std::size_t>(s)];
        slot.button = getWidget(numbered("Item_Button_%d", s + 1));
        // A slot without its button is skipped whole; its animation and hint stay null, which the
        // methods that fill the slots check for.
        if (slot.button == nullptr) continue;
        slot.button->setTag(s);
        slot.button->addClickEventListener([this, s](eng::Ref*) { itemTouchCallback(s); });
        eng::Node* parent = slot.button->getParent();
        slot.animation = SpineDataCache::getInstance()->createAnimationWithBinary("daoju.skel", "daoju.atlas", 1.0f);
        if (slot.animation != nullptr) {
            slot.animation->setPosition(slot.button->getPosition());
            // Drawn behind the button, in the same parent, so the two share one coordinate space.
            parent->addChild(slot.animation, -1);
        }
        // Wrapped to the slot's width (the hint is drawn at 0.65).
        slot.hint = eng::Label::createWithTTF("", kFont, 32, eng::Size(250, 90), eng::TextHAlignment::CENTER,
                                              eng::TextVAlignment::CENTER);
        if (slot.hint != nullptr) {
            slot.hint->setTextColor(eng::Color4B(106, 106, 106, 255));
            slot.hint->setScale(0.65f);
            slot.hint->setAnchorPoint({0.5f, 0.5f});
            // The hint sits where the selection mark would be. They do not meet, since the hint is
            // for slots that cannot be used and only an available slot can be selected.
            if (eng::ui::Widget* mark = getWidget(numbered("yi_xuan_ze_%d", s + 1)))
                slot.hint->setPosition(mark->getPosition());
            slot.hint->setVisible(false);
            parent->addChild(slot.hint, 2);
        }
        if (eng::ui::Widget* coin = getWidget(numbered("JiaGe_%d", s + 1))) {
            if (auto* icon = dynamic_cast<eng::ui::ImageView*>(eng::ui::Helper::seekWidgetByName(coin, "bi")))
                icon->loadTexture(slot.currency == items::kDiamond ? "icon_diamond.png" : "icon_gold.png");
            // The -1 of a booster without a price is written as 0.
            setText(eng::ui::Helper::seekWidgetByName(coin, "shuzi"), std::to_string(std::max(0, slot.price)));
        }
    }
    if (eng::ui::Widget* holder = getWidget("ming_zi")) {
        // Created empty; fillLevel sets the text and scale for the current level at each show.
        levelName_ = eng::Label::createWithTTF("", kFont, 32, eng::Size::ZERO, eng::TextHAlignment::CENTER);
        if (levelName_ != nullptr) {
            levelName_->setTextColor(eng::Color4B(249, 236, 199, 255));
            levelName_->setAnchorPoint({0.5f, 0.5f});
            holder->addChild(levelName_);
        }
    }
    if (eng::ui::Widget* start = getWidget("start"))
        start->addClickEventListener([this](eng::Ref*) { startCallback(); });
    if (eng::ui::Widget* x = getWidget("Button_x")) x->addClickEventListener([this](eng::Ref*) { close(); });
    // One label serves all slots and is moved to the slot that was paid for. Its character map
    // starts at ".", which comes two places before "0", so the strip holds ".", "/" and the
    // digits.
    if (eng::Label* drop = eng::Label::createWithCharMap("SY_huobi_shu1.png", 20, 27, '.')) {
        drop->setScale(0.8f);
        drop->setVisible(false);
        layout_->addChild(drop, 10);
        priceDrop_ = drop;
    }
}

void StartPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    // Selections and purchases count for one visit only. Clearing boughtHere means that a booster
    // bought on an earlier visit can no longer be handed back for its price.
    for (Slot& slot : slots_) {
        slot.selected = false;
        slot.boughtHere = 0;
    }
    showPanel(layout_, true, 1.0f, false);
    fillLevel();
    // fillSlot reads each booster's state again, because it can differ from level to level.
    for (int s = 0; s < kSlots; ++s) fillSlot(s);
    updateRank(layout_);
}

void StartPanel::fillLevel() {
    const GameData* play = GameData::getInstance();
    // The number shown is currentLevelId, while the level table is searched by getRealLevelId.
    setText(getWidget("guan_ka"), std::to_string(play->currentLevelId));
    if (levelName_ != nullptr) {
        const DBC* levels = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
        // The name is read only when the row exists, the column is there and its type is 1. In all
        // other cases the label becomes empty, so the previous level's name does not remain.
        const char* name = levels != nullptr ? [&]() -> const char* {
            const DBC::DBC_FIELD* row = levels->search(play->getRealLevelId());
            if (row == nullptr || levels->getColumnCount() <= kNameColumn || levels->getColumnType(kNameColumn) != 1)
                return nullptr;
            return row[kNameColumn].toString();
        }() : nullptr;
        levelName_->setString(name != nullptr ? name : "");
        // Long names shrink to stay on the banner.
        const float width = levelName_->getContentSize().width;
        // A name one and a half times as wide as kNameWidth is scaled to about 0.67; one that fits
        // goes back to full size.
        levelName_->setScale(width > kNameWidth ? kNameWidth / width : 1.0f);
    }
    const int stars = larder::UserData::getInstance()->getStar(play->currentLevelId, play->spMode);
    // The row of four appears only when the level has four stars to give and the player has earned
    // at least one. Before that the row of three is shown.
    const bool fourRow = stars != 0 && GameData::isStar4Level(play->currentLevelId, play->spMode);
    for (int row = 3; row <= 4; ++row) {
        // True for exactly one of the two rows: with fourRow set, row 3 compares false with true
        // and is hidden, and row 4 is shown.
        const bool shown = (row == 4) == fourRow;
        for (int i = 1; i <= row; ++i) {
            eng::ui::Widget* box = getWidget(numbered(row == 3 ? "star_3_%d" : "star_4_%d", i));
            if (box == nullptr) continue;
            box->setVisible(shown);
            if (!shown) continue;
            // Boxes count from 1, so 2 stars light boxes 1 and 2.
            box->setBright(i - 1 < stars);
            popIn(box, 1.0f);
        }
    }
    popIn(getWidget("start"), 1.0f);
}

void StartPanel::fillSlot(int s) {
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    slot.state = items::getItemState(slot.item);
    // Only a locked booster disables its button. One that is merely unusable on this level keeps
    // it enabled, and itemTouchCallback ignores the tap.
    if (slot.button != nullptr) slot.button->setEnabled(slot.state != items::kLocked);
    showNode(getWidget(numbered("suo_%d", s + 1)), slot.state == items::kNotThisLevel);
    showNode(getWidget(numbered("Image_shuzidi_%d", s + 1)), true);
    if (slot.hint != nullptr) {
        if (slot.state == items::kLocked)
            slot.hint->setString(getGameText(kLockedText, items::getItemUnlockLevel(slot.item)));
        else if (slot.state == items::kNotThisLevel)
            slot.hint->setString(getGameText(kNotThisLevelText));
        slot.hint->setVisible(slot.state == items::kLocked || slot.state == items::kNotThisLevel);
    }
    // Must follow the new state, which selectItem reads to decide on the price and the count
    // badge. It also clears the marks left from the last visit.
    selectItem(s, false);
}

// Changes the flag and the display only. Nothing leaves the profile here; a selected booster is
// taken when the level starts.
void StartPanel::selectItem(int s, bool selected) {
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    slot.selected = selected;
    if (slot.animation != nullptr) {
        if (selected) {
            slot.animation->setAnimation(0, "baokai", false);
        } else {
            // The first animation plays once and the looping one is queued behind it on the same
            // track.
            slot.animation->setAnimation(0, "shengcheng", false);
            slot.animation->addAnimation(0, "daiji", true);
        }
    }
    showNode(getWidget(numbered("xuan_ze_%d", s + 1)), selected);
    showNode(getWidget(numbered("yi_xuan_ze_%d", s + 1)), selected);
    // The price disappears while the booster is selected, and does not appear on a slot that
    // cannot be used.
    showNode(getWidget(numbered("JiaGe_%d", s + 1)), !selected && slot.state == items::kAvailable);
    updateItemCountLabels();
}

void StartPanel::updateItemCountLabels() {
    larder::UserData* profile = larder::UserData::getInstance();
    for (int s = 0; s < kSlots; ++s) {
        const Slot& slot = slots_[static_cast<std::size_t>(s)];
        eng::ui::Widget* badge = getWidget(numbered("Image_Ti_Shi_%d", s + 1));
        if (badge == nullptr) continue;
        const int c = profile->getItemCount(slot.item);
        // A selected booster is counted as already gone, though the profile still has it. With 3
        // owned, selecting one shows 2; with 1 owned, the badge is hidden.
        const bool hidden = c <= 0 || (c == 1 && slot.selected) || slot.state != items::kAvailable;
        badge->setVisible(!hidden);
        if (!hidden) setText(eng::ui::Helper::seekWidgetByName(badge, "shu_liang"), std::to_string(c - (slot.selected ? 1 : 0)));
    }
}

void StartPanel::itemTouchCallback(int s) {
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    // Taps are ignored once the start is under way, because the chosen boosters have been taken by
    // then.
    if (slot.state != items::kAvailable || pausedDispatcher_) return;
    larder::UserData* profile = larder::UserData::getInstance();
    const int owned = profile->getItemCount(slot.item);
    // With none owned, a tap buys one and selects it at once. With some owned, it only switches
    // the selection.
    if (owned <= 0) {
        // Buying one: the balance is checked by the spend itself, so nothing
        // is taken that is not there.
        if (slot.price < 0 || !items::trySpend(slot.currency, slot.price)) {
            events::send(slot.currency == items::kDiamond ? events::kShowNoDiamond : events::kShowNoGold);
        } else {
            profile->addItem(slot.item, 1);
            // Remembers that this one was paid for during the visit, which is what allows the
            // refund further down.
            ++slot.boughtHere;
            // Payment and booster are saved together before the display is told, so a loss of the
            // process afterwards does not separate them.
            larder::SaveManager::getInstance()->save();
            events::send(events::kUpdateUI);
            selectItem(s, true);
            if (priceDrop_ != nullptr && slot.button != nullptr) {
                // The leading "." selects the first glyph of the strip; a price of 300 becomes
                // ".300".
                static_cast<eng::Label*>(priceDrop_)->setString("." + std::to_string(slot.price));
                priceDrop_->stopAllActions();
                // The label is a child of layout_, so the button's world position is converted
                // into that space. From there it rises 50 units in one second and hides.
                priceDrop_->setPosition(layout_->convertToNodeSpace(slot.button->getWorldPosition()) +
                                        eng::Vec2(20, 0));
                priceDrop_->setVisible(true);
                priceDrop_->runAction(
                    eng::Sequence::create(eng::MoveBy::create(1.0f, {0, 50}), eng::Hide::create()));
            }
        }
    } else {
        const bool selected = !slot.selected;
        // Only a booster bought in this visit goes back for its price; one
        // the player already had stays theirs.
        if (!selected && owned == 1 && slot.boughtHere > 0 && profile->decItem(slot.item, 1)) {
            // Reached with the last one owned, bought in this visit and just deselected. Owning 0,
            // buying 1 and deselecting it gives back slot.price and leaves 0; a player who came
            // with 1 has boughtHere at 0 and keeps it.
            --slot.boughtHere;
            profile->addItem(slot.currency, slot.price);
            larder::SaveManager::getInstance()->save();
            events::send(events::kUpdateUI);
        }
        selectItem(s, selected);
    }
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
}

// The checks that can refuse come first: the board, then the tickets. Nothing is taken from the
// profile until both have passed, so a refused start costs nothing and the selection stays.
void StartPanel::startCallback() {
    if (pausedDispatcher_) return;
    started_ = true;
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    GameData* play = GameData::getInstance();
    // A level whose board is not shipped yet is shown but cannot be played.
    if (const DBC* levels = DBCManage::getInstance()->getDataBase(GameData::kLevelTable)) {
        const DBC::DBC_FIELD* row = levels->search(play->getRealLevelId());
        const char* map = row != nullptr && levels->getColumnCount() > kMapColumn &&
                                  levels->getColumnType(kMapColumn) == 1
                              ? row[kMapColumn].toString()
                              : nullptr;
        // A missing name, an empty one and "-" all mean that there is no board to play.
        if (map == nullptr || *map == 0 || std::string(map) == "-") {
            std::string text = getGameText(ComingLaterPanel::kLevelLaterText);
            events::sendRecord(kShowLaterEvent, text);
            return;
        }
    }
    larder::UserData* profile = larder::UserData::getInstance();
    bool changed = false;
    // Unlimited play skips both the ticket check and the payment.
    if (!profile->isUseInfinitiTicket()) {
        if (profile->getTicket() < kTicketsPerLevel) {
            events::send(events::kShowTicket);
            return;
        }
        // The manager is handed the total that remains, not the amount to subtract.
        larder::TicketRecoverManager::getInstance()->change(profile->getTicket() - kTicketsPerLevel);
        changed = true;
    }
    // Emptied first, so boosters from an earlier level are not carried into this one.
    play->selectedItems.clear();
    for (const Slot& slot : slots_) {
        if (!slot.selected) continue;
        if (!profile->decItem(slot.item, 1)) continue;  // none left to use
        // Reached only when decItem really took one, so the level, the missions and the statistics
        // count the same boosters.
        play->selectedItems.push_back(slot.item);
        missions::missionUseItem(slot.item);
        larder::Statistics::getInstance()->onUse(slot.item);
        changed = true;
    }
    // One save covers tickets and boosters, and it is done before the animation, so leaving during
    // the flight does not undo the payment.
    if (changed) larder::SaveManager::getInstance()->save();
    play->stageEnterMode = 2;
    // The flag and the dispatcher change together. restoreDispatcher acts only when the flag is
    // set, so switching the dispatcher off without it would leave the game without input.
    pausedDispatcher_ = true;
    eng::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    energyAnimation();
    larder::Statistics::getInstance()->onEvent("start_game");
}

void StartPanel::energyAnimation() {
    eng::ui::Widget* start = getWidget("start");
    // The icon comes from the host through a callback that may be empty. Without it the flight is
    // left out, but the change of scene is still queued.
    eng::Node* icon = energyIcon_ ? energyIcon_() : nullptr;
    eng::SkeletonAnimation* flash = SpineDataCache::getInstance()->createAnimationWithBinary("daoju.skel", "daoju.atlas", 1.0f);
    if (flash != nullptr && start != nullptr) {
        flash->setPosition(layout_->convertToNodeSpace(start->getWorldPosition()));
        // Stays hidden on the start button until the first copy arrives.
        flash->setVisible(false);
        flash->setGlobalZOrder(10);
        layout_->addChild(flash);
    }
    if (icon != nullptr && start != nullptr && host_ != nullptr) {
        // Shared by the callbacks of all copies, which run after this method has returned. The
        // first to arrive sets it, so the button bounces and flashes once and not once per ticket.
        auto arrived = std::make_shared<bool>(false);
        // Both ends are converted into host_'s space, because the copies become its children and
        // not the panel's.
        const eng::Vec2 from = host_->convertToNodeSpace(icon->getWorldPosition());
        const eng::Vec2 to = host_->convertToNodeSpace(start->getWorldPosition());
        for (int k = 0; k < kTicketsPerLevel; ++k) {
            eng::Node* copy = icon->clone();
            if (copy == nullptr) continue;
            copy->setPosition(from);
            copy->setGlobalZOrder(1);
            copy->setVisible(true);
            host_->addChild(copy, 25);
            // Copies leave a tenth of a second apart and fly for half a second: the one with k = 2
            // starts at 0.2 and lands at 0.7. Each then fades out and removes itself.
            eng::Action* flight = eng::Sequence::create(
                eng::DelayTime::create(0.1f * static_cast<float>(k)),
                eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.5f),
                                   larder::createBezierTo(0.5f, from, to, {0, 0.5f}, {1, 0})),
                eng::CallFunc::create([arrived, start, flash] {
                    if (*arrived) return;
                    *arrived = true;
                    start->runAction(eng::Sequence::create(eng::ScaleTo::create(0.08f, 1.1f),
                                                           eng::ScaleTo::create(0.06f, 1.0f)));
                    if (flash != nullptr) {
                        flash->setVisible(true);
                        flash->setAnimation(0, "Kaishi", false);
                    }
                }),
                eng::FadeOut::create(0.1f), eng::RemoveSelf::create());
            actions_->pushBack(larder::ShellAction::create(copy, flight, false));
        }
    }
    // Queued after all flights. The sync and the wait stand in front of the function, so the scene
    // is not changed before them.
    actions_->addActions(larder::SyncAction::create(), larder::WaitAction::create(0.5f),
                         larder::FunctionAction::create([this] {
                             // Input comes back before the scene changes, so the loading scene
                             // does not start with the dispatcher off. The later call from onExit
                             // then finds the flag cleared.
                             restoreDispatcher();
                             SceneManager::getInstance()->goScene(Loading, false);
                         }));
}

void StartPanel::close() {
    // Closing is refused while a start is under way: the tickets are paid and the queued change of
    // scene will still run.
    if (!isOpen() || pausedDispatcher_) return;
    closePanel(true, {});
    if (finger_ != nullptr) finger_->hide();
    events::send(events::kCloseStart);
}

// --- leaderboard ---------------------------------------------------------------

void updateUserRank(eng::ui::Widget* row, int score, const std::string& name) {
    // Fills one line of the ranking. A missing row or name holder is passed over, and the score is
    // written even if the name has no place.
    if (row == nullptr) return;
    setText(eng::ui::Helper::seekWidgetByName(row, "fen_shu"), std::to_string(score));
    eng::ui::Widget* holder = eng::ui::Helper::seekWidgetByName(row, "ming_zi");
    if (holder == nullptr) return;
    // The label is found again by its node name, so showing the panel repeatedly reuses it and
    // does not stack a new one each time.
    auto* label = dynamic_cast<eng::Label*>(holder->getChildByName("name"));
    if (label == nullptr) {
        label = eng::Label::createWithTTF("", kFont, 28);
        if (label == nullptr) return;
        label->setName("name");
        label->setAnchorPoint({0, 0.5f});
        label->setTextColor(eng::Color4B(138, 58, 0, 255));
        holder->addChild(label);
    }
    label->setString(name);
}

// Builds the top three in memory, puts the player in where the rank says so, and then writes the
// rows. The player's own row at the bottom is filled in any case.
void updateRank(eng::Node* root) {
    if (root == nullptr) return;
    const GameData* play = GameData::getInstance();
    const int level = play->currentLevelId;
    const bool sp = play->spMode;
    struct Entry {
        int score;
        std::string name;
    };
    std::vector<Entry> top;
    for (int i = 1; i <= 3; ++i) top.push_back({larder::RankData::getScore(level, sp, i), larder::RankData::getName(level, sp, i)});
    const int mine = larder::RankData::getMyScore(level, sp);
    const std::string myName = larder::RankData::getMyName();
    const int place = larder::RankData::getMyRank(level, sp);
    // The check keeps the insert position inside the three entries. With A, B, C and the player in
    // place 2, the list becomes A, player, B; C drops out, so there are again exactly three.
    if (place >= 1 && place <= 3) {
        top.insert(top.begin() + (place - 1), Entry{mine, myName});
        top.pop_back();
    }
    for (int i = 1; i <= 3; ++i)
        updateUserRank(eng::ui::Helper::seekWidgetByName(root, numbered("wan_jia_%d", i)),
                       top[static_cast<std::size_t>(i - 1)].score, top[static_cast<std::size_t>(i - 1)].name);
    eng::ui::Widget* me = eng::ui::Helper::seekWidgetByName(root, "wan_jia_ziji");
    updateUserRank(me, mine, myName);
    if (me != nullptr)
        if (eng::ui::Widget* number = eng::ui::Helper::seekWidgetByName(me, "shu_zi")) {
            // A player without a score on the level has no place to show.
            number->setVisible(place != larder::RankData::kNoRank);
            setText(number, std::to_string(place));
            // Places up to 10000 keep full size; from 10001 on the number is shrunk.
            number->setScale(place <= 10000 ? 1.0f : 0.8f);
        }
}

}  // namespace larder
