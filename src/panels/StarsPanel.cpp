/*
 * Shows the player's progress to the next star milestone, pays its reward and offers two lists of
 * levels that lead back to the map. The first show event builds the layout, both lists and the
 * locked notice; later shows only pick the tab and refresh the milestone. The star total and the
 * list rows are taken at build time, while a claim checks the stars again before it changes the
 * profile. Claiming switches global touch off, and the path that ends the reward's animation must
 * switch it on again. Timers that have to outlast the panel run on its parent node.
 */
#include "panels/StarsPanel.h"

#include <algorithm>

#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/ListView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "panels/CustomEvents.h"
#include "panels/DailyRules.h"
#include "panels/Items.h"
#include "panels/TableCells.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
constexpr const char* kFont = "mnjyh.ttf";
constexpr const char* kDigitsShort = "XX_shi_2.png";  // stars still short of the milestone
constexpr const char* kDigitsDone = "XX_shi_3.png";
// Drives the number of rows: groups of ten over 113 levels make 12, the value of kNormalRows, so
// the two change together.
constexpr int kNormalLevels = 113;
constexpr int kSpecialLevels = 15;
const eng::Color3B kLockedColour(106, 106, 106);

// Counts may be drawn by either widget type, so both casts are tried. A dynamic_cast of null gives
// null, which lets callers pass the result of a failed lookup straight in.
void setText(eng::Node* widget, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(widget)) atlas->setString(text);
}

void showIf(eng::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
}

eng::ui::Widget* find(eng::Node* root, const std::string& name) {
    return root != nullptr ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

// The result is null when the label cannot be made, so callers check it before placing it.
eng::Label* lockedLabel(int text) {
    eng::Label* label = eng::Label::createWithTTF(getGameText(text), kFont, 32);
    if (label != nullptr) label->setTextColor(eng::Color4B(kLockedColour.r, kLockedColour.g, kLockedColour.b, 255));
    return label;
}
}  // namespace

StarsPanel* StarsPanel::create(Host host) { return eng::createAndInit<StarsPanel>(std::move(host)); }

bool StarsPanel::init(Host host) {
    if (!BasePanel::init()) return false;
    host_ = std::move(host);
    registerEvent(events::kShowStars, [this](eng::EventCustom* e) { show(e); });
    // The level rows below send this same event after they close the panel, so this handler also
    // runs for the panel's own requests.
    registerEvent(events::kScrollToLevel, [this](eng::EventCustom*) { close(false); });
    return true;
}

// --- rules -------------------------------------------------------------------

std::optional<StarsPanel::Milestone> StarsPanel::getStarData() {
    const int index = UserData::getInstance()->getStarRewardIndex();
    // Once the index has moved past the last row there is no milestone, and callers get nullopt
    // instead of cells read from a missing row.
    if (!tables::hasRow(kStarRewardTable, index)) return std::nullopt;
    Milestone m;
    m.stars = tables::cellInt(kStarRewardTable, index, 1);
    m.item = tables::cellInt(kStarRewardTable, index, 2);
    m.count = tables::cellInt(kStarRewardTable, index, 3);
    return m;
}

bool StarsPanel::isEnoughStar() { return daily::isEnoughStar(); }

std::optional<StarsPanel::Milestone> StarsPanel::claimStarReward() {
    // Asked again at the claim: the stars shown when the panel was built
    // may no longer be the profile's.
    if (!isEnoughStar()) return std::nullopt;
    // Copied before the index moves on, so the caller gets the milestone just paid and not the
    // next one. The dereference needs a row at the current index; getRewardCallback looks for one
    // before it calls here.
    const Milestone m = *getStarData();
    UserData* profile = UserData::getInstance();
    if (m.item == kUnlockSpecial)
        profile->unlockSPLevel();
    else
        profile->addItem(m.item, m.count);
    // Reward and index change together ahead of the single save, so the stored profile holds both.
    // The red dot event goes out last, when its listeners can read the new state.
    profile->addStarRewardIndex();
    SaveManager::getInstance()->save();
    events::send(events::kUpdateRedPoint);
    return m;
}

std::vector<std::pair<int, int>> StarsPanel::normalRanges() {
    std::vector<std::pair<int, int>> ranges;
    // The last group is cut at the final level: the starts run 1, 11 and so on to 111, which gives
    // 111 to 113 instead of 111 to 120.
    for (int first = 1; first <= kNormalLevels; first += 10) ranges.emplace_back(first, std::min(first + 9, kNormalLevels));
    std::reverse(ranges.begin(), ranges.end());
    return ranges;
}

// Level 45 lies in 41 to 50, the fifth group from the bottom, which is row 7 once the 12 rows are
// reversed.
int StarsPanel::normalRowOf(int level) {
    const auto ranges = normalRanges();
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (level >= ranges[i].first && level <= ranges[i].second) return static_cast<int>(i);
    // Levels outside the ranges go to the nearest end: below 1 to the bottom row, above the last
    // level to row 0 at the top.
    return level < 1 ? static_cast<int>(ranges.size()) - 1 : 0;
}

// --- building ----------------------------------------------------------------

eng::ui::Widget* StarsPanel::getWidget(const std::string& name) const { return find(layout_, name); }

void StarsPanel::lazyInit() {
    if (built_) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    // Set only once the layout exists, so a failed load is tried again at the next show.
    built_ = true;
    addChild(layout_);
    // updateUI compares this stored count with the milestone. It is taken again only when a claim
    // is refused, in getRewardCallback.
    totalStars_ = UserData::getInstance()->getTotalStar();
    if (eng::ui::Widget* cha = getWidget("cha")) cha->addClickEventListener([this](eng::Ref*) { close(true); });
    int number = 0;
    // The order of the names defines the tab numbers, 0 for the first and 1 for the second. setTab
    // walks the same list in the same order.
    for (const char* name : {"tab_mei_shi", "tab_tiao_zhan"}) {
        eng::ui::Widget* tab = getWidget(name);
        eng::ui::Widget* touch = find(tab, "touch");
        // The tab itself takes the click when it has no inner "touch" widget.
        if (touch == nullptr) touch = tab;
        if (touch != nullptr) {
            touch->setTag(number);
            touch->setTouchEnabled(true);
            touch->addClickEventListener([this, number](eng::Ref*) {
                GameAudioPlayer::getInstance()->playSFX(kTapSound);
                setTab(number);
            });
        }
        ++number;
    }
    if (eng::ui::Widget* button = getWidget("an_niu"))
        button->addClickEventListener([this](eng::Ref*) {
            // Read at the click, not when the listener is added, because updateUI changes what the
            // button does as milestones are reached.
            if (claims_)
                getRewardCallback();
            else
                moreLevelCallback();
        });
    // Both pages and the notice are created hidden; setTab decides which one is seen. They are
    // children of layout_, so they can only be built after it.
    createNormalStarList();
    createSPStarList();
    createStageSPLockInfo();
}

void StarsPanel::createNormalStarList() {
    normalPage_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kNormalLayout);
    if (normalPage_ == nullptr) return;
    normalPage_->setVisible(false);
    layout_->addChild(normalPage_, 1);
    normalList_ = dynamic_cast<eng::ui::ListView*>(find(normalPage_, "ListView"));
    eng::ui::Widget* templ = find(normalPage_, "Mei_Shi");
    if (normalList_ == nullptr || templ == nullptr) return;
    // The template stays hidden in the page and serves only for cloning, so each clone is made
    // visible again below.
    templ->setVisible(false);
    UserData* profile = UserData::getInstance();
    const int newest = profile->getNewestLevelId(false);
    for (const auto& [first, last] : normalRanges()) {
        auto* row = dynamic_cast<eng::ui::Widget*>(templ->clone());
        if (row == nullptr) continue;
        row->setVisible(true);
        row->setTag(first);
        setText(find(row, "qi_shi_guan"), std::to_string(first));
        setText(find(row, "zhong_dian_guan"), std::to_string(last));
        eng::ui::Widget* spot = find(row, "wei_jie_suo");
        // A group opens as soon as its first level is reached. With the newest level at 45, the
        // row 41 to 50 is open and 51 to 60 is locked.
        if (newest < first) {
            if (eng::Label* label = lockedLabel(kLockedText)) {
                // The label takes the place of the row's "wei_jie_suo" widget, or the middle of
                // the row when there is none.
                label->setPosition(spot != nullptr ? spot->getPosition() : eng::Vec2(row->getContentSize().width / 2, row->getContentSize().height / 2));
                row->addChild(label, 1);
            }
            showIf(find(row, "xing_shu_dang_qian"), false);
            showIf(find(row, "xing_shu_shang_xian"), false);
            row->setTouchEnabled(false);
        } else {
            // Sums over the whole group, including levels not played yet, so the second number is
            // what the group can give at most.
            int stars = 0, most = 0;
            for (int level = first; level <= last; ++level) {
                stars += profile->getStar(level, false);
                most += GameData::getMaxStar(level, false);
            }
            showIf(spot, false);
            auto* current = dynamic_cast<eng::ui::TextAtlas*>(find(row, "xing_shu_dang_qian"));
            // A complete group switches to the other digit image. The atlas starts at "/", the
            // character just before "0", so one strip serves the slash and the digits.
            if (current != nullptr && stars == most) current->setProperty(std::to_string(stars), kDigitsDone, 35, 49, "/");
            setText(current, std::to_string(stars));
            setText(find(row, "xing_shu_shang_xian"), "/" + std::to_string(most));
            row->setTouchEnabled(true);
            // A structured binding cannot be captured by a lambda before C++20, so the value goes
            // into a plain variable first.
            const int level = first;
            row->addClickEventListener([this, level](eng::Ref*) { normalStarItemCallback(level); });
        }
        normalList_->pushBackCustomItem(row);
    }
    // The rows are laid out before the jump, which positions the list by its content.
    normalList_->doLayout();
    const int rows = static_cast<int>(normalList_->getItems().size());
    // Guards the division by rows - 1. For level 45 the row is 7 of 12, so the list jumps to 7 *
    // 100 / 11, about 63.6 percent.
    if (rows > 1)
        normalList_->jumpToPercentVertical(static_cast<float>(normalRowOf(newest)) * 100.0f / static_cast<float>(rows - 1));
}

void StarsPanel::createSPStarList() {
    spPage_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kSpecialLayout);
    if (spPage_ == nullptr) return;
    spPage_->setVisible(false);
    layout_->addChild(spPage_, 1);
    spList_ = dynamic_cast<eng::ui::ListView*>(find(spPage_, "ListView"));
    eng::ui::Widget* templ = find(spPage_, "Tiao_Zhan");
    if (spList_ == nullptr || templ == nullptr) return;
    templ->setVisible(false);
    UserData* profile = UserData::getInstance();
    const int newest = profile->getNewestLevelId(true);
    // Counts down so that the highest level is on top, as in the normal list.
    for (int level = kSpecialLevels; level >= 1; --level) {
        auto* row = dynamic_cast<eng::ui::Widget*>(templ->clone());
        if (row == nullptr) continue;
        row->setVisible(true);
        row->setTag(level);
        setText(find(row, "guan_ka"), std::to_string(level));
        const bool locked = newest < level;
        const int most = GameData::getMaxStar(level, true);
        const int stars = profile->getStar(level, true);
        // Shows as many stars as the level can give and lights those earned. With 3 possible and 2
        // earned, stars 1 and 2 are white, 3 is grey and 4 is hidden; a locked level shows none.
        for (int k = 1; k <= 4; ++k) {
            eng::ui::Widget* star = find(row, "star_" + std::to_string(k));
            if (star == nullptr) continue;
            star->setVisible(!locked && k <= most);
            star->setBright(k <= stars);
            if (auto* image = dynamic_cast<eng::ui::ImageView*>(star)) image->setColor(k <= stars ? eng::Color3B(255, 255, 255) : eng::Color3B(90, 90, 90));
        }
        if (locked) {
            if (eng::Label* label = lockedLabel(kLockedText)) {
                label->setPosition(row->getContentSize().width * 0.62f, row->getContentSize().height / 2);
                row->addChild(label, 1);
            }
            row->setTouchEnabled(false);
        } else {
            row->setTouchEnabled(true);
            row->addClickEventListener([this, level](eng::Ref*) { spStarItemCallback(level); });
        }
        spList_->pushBackCustomItem(row);
    }
    spList_->doLayout();
}

// The notice takes the place of the special page while that stage is locked. It is made once and
// only shown or hidden afterwards.
void StarsPanel::createStageSPLockInfo() {
    eng::Label* label = lockedLabel(kSpecialLockedText);
    if (label == nullptr) return;
    // Anchored at the middle of its top edge, so the y of 680 is where the text begins and it
    // grows downwards.
    label->setAnchorPoint({0.5f, 1});
    label->setPosition(eng::Director::getInstance()->getWinSize().width / 2, 680);
    label->setVisible(false);
    layout_->addChild(label, 1);
    spLock_ = label;
}

// --- showing -----------------------------------------------------------------

void StarsPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    // An event that arrives while the panel is open does not play the opening again, but the tab
    // and the numbers are still refreshed.
    if (!isOpen()) showPanel(layout_, true, 1.0f, false);
    setTab(GameData::getInstance()->spMode ? 1 : 0);
    updateUI();
}

void StarsPanel::setTab(int tab) {
    // tab_ starts at -1, so the first call gets through and sets the visibility of both pages,
    // which are hidden until then.
    if (tab == tab_) return;
    tab_ = tab;
    const bool unlocked = UserData::getInstance()->isUnLockSPLevel();
    int number = 0;
    for (const char* name : {"tab_mei_shi", "tab_tiao_zhan"}) {
        if (eng::ui::Widget* w = getWidget(name)) w->setBright(number == tab);
        ++number;
    }
    showIf(normalPage_, tab == 0);
    // The special tab shows either its list or the locked notice, never both, since the two
    // conditions differ only in the unlock flag.
    showIf(spPage_, tab == 1 && unlocked);
    showIf(spLock_, tab == 1 && !unlocked);
}

void StarsPanel::updateUI() {
    const std::optional<Milestone> m = getStarData();
    // With no milestone left, the last shown values and claims_ stay as they are;
    // getRewardCallback therefore checks for a row itself.
    if (!m) return;
    const int have = totalStars_, need = m->stars;
    if (auto* current = dynamic_cast<eng::ui::TextAtlas*>(getWidget("xing_xing_shu_dang_qian"))) {
        current->setProperty(std::to_string(have), have < need ? kDigitsShort : kDigitsDone, 35, 49, "/");
        current->setScale(currentCountScale(have));
    }
    if (eng::ui::Widget* needed = getWidget("xing_xing_shu_shang_xian")) {
        setText(needed, "/" + std::to_string(need));
        needed->setScale(neededCountScale(need));
    }
    eng::ui::Widget* icon = getWidget("jiang_li_tu_biao");
    if (m->item == kUnlockSpecial) {
        showIf(icon, false);
        // The emblem stands in for the icon at the same position and z-order. It is created once
        // and made again only after a claim has handed the earlier one to the map.
        if (emblem_ == nullptr && icon != nullptr && icon->getParent() != nullptr) {
            emblem_ = SpineDataCache::getInstance()->createAnimationWithBinary("tzgk.skel", "tzgk.atlas", 1.0f);
            if (emblem_ != nullptr) {
                emblem_->setAnimation(0, "tzgk_jingzhi", true);
                emblem_->setScale(1.3f);
                emblem_->setPosition(icon->getPosition());
                icon->getParent()->addChild(emblem_, icon->getLocalZOrder());
            }
        }
    } else if (auto* image = dynamic_cast<eng::ui::ImageView*>(icon)) {
        image->loadTexture(items::getItemImageName(m->item, false));
        image->setVisible(true);
    }
    setText(getWidget("shu_liang"), "/" + std::to_string(m->count));
    // Decides both the texts shown here and what a click on the button does. With 40 stars and 50
    // needed it is false and the missing count reads 10; at exactly 50 the reward can be claimed.
    claims_ = have >= need;
    showIf(getWidget("ling_qu_jiang_li"), claims_);
    showIf(getWidget("xing_xing_ti_shi"), !claims_);
    showIf(getWidget("geng_duo"), !claims_);
    setText(getWidget("xu_yao_xing_xing_shu"), std::to_string(std::max(0, need - have)));
}

void StarsPanel::getRewardCallback() {
    // After the last milestone claims_ can still be true, so a click may arrive with nothing to
    // claim. It ends here, before the sound and the touch lock.
    if (!getStarData()) return;
    // The stars are counted again now, whatever the panel showed.
    const std::optional<Milestone> m = claimStarReward();
    if (!m) {
        // A refusal means that the stored count was out of date. It is taken again, and updateUI
        // then works out claims_ from the fresh number.
        totalStars_ = UserData::getInstance()->getTotalStar();
        claims_ = false;
        updateUI();
        return;
    }
    GameAudioPlayer::getInstance()->playSFX(kClaimSound);
    eng::Value off(false);
    // Keeps input out while the reward is moving. Each branch below has to lead to the same event
    // with true, or the game would stay without touch.
    events::send(events::kEnableGlobalTouch, off);
    if (m->item == kUnlockSpecial) {
        eng::SkeletonAnimation* emblem = emblem_;
        // The emblem passes to the map, so the panel forgets it first and can create another if it
        // needs one.
        emblem_ = nullptr;
        eng::Node* map = getParent();
        if (emblem != nullptr && map != nullptr) {
            // Taken while the emblem still has its old parent, then converted into the map's
            // space, so it does not jump when it changes parents.
            const eng::Vec2 world = emblem->getWorldPosition();
            // removeFromParent drops the parent's reference, which could free the emblem. This
            // extra one keeps it alive until the map holds its own.
            emblem->retain();
            emblem->removeFromParent();
            emblem->setPosition(map->convertToNodeSpace(world));
            emblem->setGlobalZOrder(1);
            map->addChild(emblem, 30);
            emblem->release();
            // Copied out of host_ so that the timer on the map uses nothing of the panel, which is
            // closing meanwhile.
            auto place = host_.placeSPIcon;
            map->scheduleOnce(
                [place, emblem](float) {
                    if (place) place(emblem);
                    eng::Value on(true);
                    events::send(events::kEnableGlobalTouch, on);
                },
                0.5f, "placeSPIcon");
        } else {
            eng::Value on(true);
            events::send(events::kEnableGlobalTouch, on);
        }
        close(true);
        return;
    }
    flyReward(getWidget("jiang_li_tu_biao"));
}

void StarsPanel::flyReward(eng::Node* icon) {
    eng::Node* bag = host_.bag ? host_.bag() : nullptr;
    // Shared ending of all paths: touch comes back, then updateUI moves the panel on to the next
    // milestone.
    auto finish = [this] {
        eng::Value on(true);
        events::send(events::kEnableGlobalTouch, on);
        updateUI();
    };
    // Without both ends of the flight the reward is collected at once. It is already in the
    // profile by now, so only the animation is lost.
    if (icon == nullptr || bag == nullptr || icon->getParent() == nullptr) {
        if (host_.bagCollect) host_.bagCollect();
        finish();
        return;
    }
    // The copy flies from the icon's place into the bag.
    eng::Node* parent = icon->getParent();
    auto* fly = dynamic_cast<eng::Node*>(icon->clone());
    if (fly == nullptr) {
        finish();
        return;
    }
    fly->setPosition(icon->getPosition());
    fly->setGlobalZOrder(1);
    parent->addChild(fly, 10);
    // Only the copy is seen while it flies. The updateUI call in finish shows the icon again if
    // the next reward is an item.
    icon->setVisible(false);
    bag->setGlobalZOrder(1);
    // The copy is a child of the icon's parent, so the bag's world position is converted into that
    // parent's space.
    const eng::Vec2 target = parent->convertToNodeSpace(bag->getWorldPosition());
    auto collect = host_.bagCollect;
    // The copy is squashed, stretched, hops up to the right and shrinks into the bag. The steps
    // add up to about 0.73 seconds, after which the callback gives touch back; removal comes last,
    // because the action runs on the copy itself.
    fly->runAction(eng::Sequence::create(
        eng::ScaleTo::create(1.0f / 30.0f, 1.06f, 0.76f), eng::ScaleTo::create(0.075f, 1.06f, 0.71f),
        eng::ScaleTo::create(11.0f / 120.0f, 0.74f, 1.07f),
        eng::Spawn::create({eng::MoveBy::create(0.125f, eng::Vec2(120, 90)), eng::ScaleTo::create(0.125f, 1.07f)}),
        eng::Spawn::create({eng::MoveTo::create(0.4f, target), eng::ScaleTo::create(0.4f, 0.5f)}),
        eng::CallFunc::create([this, collect, finish, bag] {
            GameAudioPlayer::getInstance()->playSFX(kArriveSound);
            if (collect) collect();
            finish();
            // The bag stays raised for another half second while its collect animation plays, then
            // returns to the normal drawing order.
            bag->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                                 eng::CallFunc::create([bag] { bag->setGlobalZOrder(0); })));
        }),
        eng::RemoveSelf::create()));
}

void StarsPanel::moreLevelCallback() {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    close(false);
    events::send(events::kMoreLevel);
}

void StarsPanel::normalStarItemCallback(int firstLevel) {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    // The parent is fetched before closing and carries the timer, so the event does not depend on
    // the panel. The lambda holds only the level number.
    eng::Node* map = getParent();
    close(true);
    if (map == nullptr) return;
    map->scheduleOnce(
        [firstLevel](float) {
            // Sends the first level of the group with "open" false; a row of the special list
            // sends its own level with "open" true.
            eng::Value data = eng::Value(eng::ValueMap{{"lv", eng::Value(firstLevel)}, {"sp", eng::Value(false)},
                                                       {"open", eng::Value(false)}});
            events::send(events::kScrollToLevel, data);
        },
        0.3f, "starsScrollToLevel");
}

void StarsPanel::spStarItemCallback(int level) {
    GameAudioPlayer::getInstance()->playSFX(kTapSound);
    eng::Node* map = getParent();
    close(true);
    if (map == nullptr) return;
    // Uses the same timer key and delay as the normal rows, so the closing animation has begun
    // before the map is asked to move.
    map->scheduleOnce(
        [level](float) {
            eng::Value data =
                eng::Value(eng::ValueMap{{"lv", eng::Value(level)}, {"sp", eng::Value(true)}, {"open", eng::Value(true)}});
            events::send(events::kScrollToLevel, data);
        },
        0.3f, "starsScrollToLevel");
}

void StarsPanel::close(bool animated) { closePanel(animated, {}); }

}  // namespace larder
