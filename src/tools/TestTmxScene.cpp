/*
 * Builds a scrolling grid of level buttons from the level table and turns a tap into a request for
 * the start panel. init() makes the scroll view first, then the panels above it, then one button
 * per table key. The layout helpers are pure functions of index, count and width, and getButton()
 * finds a button again by the tag init() gave it. A tap reaches the start panel through GameData
 * and an event, not through a direct call.
 */
#include "tools/TestTmxScene.h"

#include <string>

#include "data/DBC.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/TableId.h"
#include "engine/core/Director.h"
#include "engine/core/RandomSource.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/ScrollView.h"
#include "panels/ComingLaterPanel.h"
#include "panels/TicketPanel.h"
#include "panels/WaitMessagePanel.h"
#include "panels/CustomEvents.h"
#include "panels/StartPanel.h"
#include "profile/UserData.h"

namespace larder {

namespace {
constexpr int kMapColumn = StartPanel::kMapColumn;
constexpr int kButtonTagBase = 100000;

// Whether the level has no board yet ("-", or no map named at all).
bool hasNoMap(const DBC& levels, int id) {
    const DBC::DBC_FIELD* row = levels.search(id);
    // The row and the column count are checked before the cell is touched, because row[kMapColumn]
    // is read only if both hold.
    if (row == nullptr || levels.getColumnCount() <= kMapColumn || levels.getColumnType(kMapColumn) != 1) return true;
    const char* map = row[kMapColumn].toString();
    return map == nullptr || *map == 0 || std::string(map) == "-";
}

// The best score kept for a level, read without growing the profile's lists.
int bestScore(int realId) {
    const bool sp = GameData::isSPLevel(realId);
    const auto& list = UserData::getInstance()->getLevelResultList(sp);
    const int id = GameData::getLevelId(realId);
    // A level outside the list has no result kept yet and counts as 0, which leaves its button
    // without a badge.
    return id >= 0 && static_cast<std::size_t>(id) < list.size() ? list[static_cast<std::size_t>(id)].score : 0;
}
}  // namespace

TestTmxScene* TestTmxScene::create() { return eng::createAndInit<TestTmxScene>(); }

std::vector<int> TestTmxScene::levelIds(const DBC& levels) {
    std::vector<int> ids;
    // Goes by row position, not by id, since the keys have gaps between normal and special levels.
    for (int row = 0; row < levels.getRowCount(); ++row)
        if (const DBC::DBC_FIELD* key = levels.search(row, 0)) ids.push_back(key->toInt());
    return ids;
}

eng::Vec2 TestTmxScene::buttonPosition(int index, int count, float width) {
    // The column spacing grows with the window: a width of 620 gives 80, a width of 920 gives 180,
    // so the columns then start at 130, 310, 490.
    const float step = (width - 620) / 3 + 80;
    // Heights count upwards, so the first row gets the largest y. With 12 levels, 12 / 5 = 2 puts
    // index 0 at y 200 and index 11 at y 0. The divisions must stay integer ones, or the buttons
    // of a row would step downwards.
    const float top = static_cast<float>(count / kPerRow) * kRowHeight;
    return {kFirstX + static_cast<float>(index % kPerRow) * step, top - static_cast<float>(index / kPerRow) * kRowHeight};
}

eng::Size TestTmxScene::contentSize(int count, float width) {
    // One row more than the top button's height: 12 levels give 300, with the first row at 200.
    // The same count / kPerRow has to be used in buttonPosition().
    return {width, kRowHeight + kRowHeight * static_cast<float>(count / kPerRow)};
}

eng::Color3B TestTmxScene::randomBrightColor() {
    eng::RandomSource* random = eng::Director::getInstance()->getRandom();
    // Draws all three channels again until one exceeds 192. About 57 percent of the draws pass, so
    // the number of values taken from the director's random source varies from call to call.
    for (;;) {
        const int r = random->randomInt(0, 254), g = random->randomInt(0, 254), b = random->randomInt(0, 254);
        if (r > 192 || g > 192 || b > 192)
            return eng::Color3B(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    }
}

void TestTmxScene::pickLevel(int realLevelId) {
    GameData* play = GameData::getInstance();
    // Special rows carry their offset: the play state keeps the number
    // within the stage and the stage flag.
    play->spMode = GameData::isSPLevel(realLevelId);
    play->currentLevelId = GameData::getLevelId(realLevelId);
    // Sent last, so that a handler finds both play fields already set to the picked level.
    events::send(events::kShowStart);
}

eng::ui::Button* TestTmxScene::getButton(int realLevelId) const {
    // Null before init() has made the scroll view; an id without a button gives null too.
    if (scroll_ == nullptr) return nullptr;
    return dynamic_cast<eng::ui::Button*>(scroll_->getInnerContainer()->getChildByTag(kButtonTagBase + realLevelId));
}

bool TestTmxScene::init() {
    if (!Layer::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (auto* background = eng::LayerGradient::create(eng::Color4B(randomBrightColor(), 255),
                                                      eng::Color4B(randomBrightColor(), 255)))
        addChild(background);

    scroll_ = eng::ui::ScrollView::create();
    // The scroll view is the one child the scene cannot do without; a panel or background that
    // fails to be created is just left out.
    if (scroll_ == nullptr) return false;
    scroll_->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    scroll_->setContentSize(win);
    addChild(scroll_);
    // The panel starts the level without the map's top bar: no tickets fly.
    startPanel_ = StartPanel::create(this);
    // The z orders 1 to 4 stack the panels over the grid, the wait panel on top, so a later
    // message is not hidden by the start panel.
    if (startPanel_ != nullptr) addChild(startPanel_, 1);
    laterPanel_ = ComingLaterPanel::create();
    if (laterPanel_ != nullptr) addChild(laterPanel_, 2);
    ticketPanel_ = TicketPanel::create();
    if (ticketPanel_ != nullptr) addChild(ticketPanel_, 3);
    waitPanel_ = WaitMessagePanel::create();
    if (waitPanel_ != nullptr) addChild(waitPanel_, 4);

    const DBC* levels = DBCManage::getInstance()->getDataBase(table::kLevels);
    if (levels == nullptr) return true;  // an empty grid: nothing to pick
    const std::vector<int> ids = levelIds(*levels);
    const int count = static_cast<int>(ids.size());
    scroll_->setInnerContainerSize(contentSize(count, win.width));
    for (int i = 0; i < count; ++i) {
        const int id = ids[static_cast<std::size_t>(i)];
        eng::ui::Button* button = eng::ui::Button::create(kButtonImage);
        // Positions come from i, so a button that could not be made leaves a gap and the others
        // keep their places.
        if (button == nullptr) continue;
        button->setTitleText(std::to_string(id));
        button->setTitleColor(eng::Color3B::BLACK);
        button->setTitleFontSize(titleSize(id));
        button->setPosition(buttonPosition(i, count, win.width));
        // Level 12 gets tag 100012; getButton() adds the same base.
        button->setTag(kButtonTagBase + id);
        if (bestScore(id) > 0) {
            if (eng::ui::ImageView* passed = eng::ui::ImageView::create(kPassedImage)) {
                // Anchored at its bottom centre, the badge stands on the middle of the button's
                // lower edge.
                passed->setAnchorPoint({0.5f, 0});
                passed->setPosition({button->getContentSize().width / 2, 0});
                button->addChild(passed);
            }
        }
        if (hasNoMap(*levels, id)) {
            button->setColor(eng::Color3B::GRAY);
            button->setTitleColor(eng::Color3B::GRAY);
            button->setTouchEnabled(false);
        } else {
            button->setColor(randomBrightColor());
            button->setTouchEnabled(true);
            // The id is captured by value because the loop variable is gone when the tap comes.
            button->addClickEventListener([id](eng::Ref*) { pickLevel(id); });
        }
        scroll_->addChild(button);
    }
    // Done after the inner size is set, so the view opens on the first levels, which lie at the
    // highest y.
    scroll_->jumpToTop();
    return true;
}

}  // namespace larder
