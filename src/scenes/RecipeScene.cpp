/*
 * Runs the recipe book screen. init loads the layout, makes one carousel card per recipe and
 * subscribes to the item and refresh events; choosing a card calls updateUI, which redraws the
 * dish, texts, reward and level cells from the recipe table and the player's profile. A cell
 * carries its real level id as its tag, and that tag is what a tap sends to onLevelCellTapped.
 * RecipeBook decides what the tap does, and this scene then plays the effects and refreshes
 * itself. The position of a recipe in recipes_ must match its card's index in the carousel.
 */
#include "scenes/RecipeScene.h"

#include <algorithm>
#include <cstdio>

#include "actions/ActionList.h"
#include "app/GameAudioPlayer.h"
#include "app/SceneManager.h"
#include "data/DBC.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "data/RecipeInfo.h"
#include "data/TableId.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/Label.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/FloatTipLabel.h"
#include "panels/Items.h"
#include "panels/ItemCollect.h"
#include "panels/RecipeBook.h"
#include "panels/RewardPanel.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"
#include "util/CoverFlowView.h"
#include "util/ScalableLabel.h"
#include "util/SpineDataCache.h"
#include "util/SpineHelpers.h"

namespace larder {

namespace {
constexpr const char* kDescriptionFont = "recipe_introduce.fnt";
constexpr const char* kStarOn = "star_on.png";
constexpr const char* kStarOff = "star_off.png";
// The mark a collectable part shows instead of its number and stars.
constexpr const char* kCollectableMark = "ke_ling_qu";

// The format must take exactly one int; a result over 47 characters is cut short rather than
// overrunning the buffer.
std::string numbered(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Null when either the table or the row is missing, so a row that isn't null also proves the table
// is there.
const DBC::DBC_FIELD* recipeRow(int recipe) {
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kRecipes);
    return table != nullptr ? table->search(recipe) : nullptr;
}

std::string recipeText(int recipe, int column) {
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kRecipes);
    const DBC::DBC_FIELD* row = recipeRow(recipe);
    // The row test must come first: it guards the table pointer used by the tests after it.
    // Columns count from 0, so column 5 needs at least 6 columns, and only a column of type 1 is
    // read as text.
    if (row == nullptr || table->getColumnCount() <= column || table->getColumnType(column) != 1) return "";
    const char* s = row[column].toString();
    return s != nullptr ? s : "";
}

float recipeReal(int recipe, int column, float fallback) {
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kRecipes);
    const DBC::DBC_FIELD* row = recipeRow(recipe);
    if (row == nullptr || table->getColumnCount() <= column) return fallback;
    // The column type picks the accessor: type 0 is read as a 64-bit integer and type 2 as a
    // double. Other types, like a missing row or column, give the caller's fallback.
    switch (table->getColumnType(column)) {
        case 0: return static_cast<float>(row[column].toInt64());
        case 2: return static_cast<float>(row[column].toDouble());
        default: return fallback;
    }
}

void setText(eng::ui::Widget* widget, const std::string& text) {
    // The cast gives null for a null widget as well as for one that isn't a Text, so callers can
    // pass a lookup result without checking it.
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
}

eng::ui::Widget* child(eng::Node* root, const std::string& name) {
    return root != nullptr ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
}
}  // namespace

RecipeScene* RecipeScene::create() { return eng::createAndInit<RecipeScene>(); }

eng::ui::Widget* RecipeScene::getWidget(const std::string& name) const { return child(layout_, name); }

eng::ui::Widget* RecipeScene::getLevelCell(int part) const {
    // cells_ is empty until the first updateUI. A valid part can still give null, because a cell
    // the layout lacks is stored as null.
    return part >= 0 && static_cast<std::size_t>(part) < cells_.size() ? cells_[static_cast<std::size_t>(part)]
                                                                         : nullptr;
}

eng::Node* RecipeScene::getCard(int recipe) const {
    // find is used rather than operator[], which would insert a null card for an unknown recipe.
    auto it = cards_.find(recipe);
    return it != cards_.end() ? it->second : nullptr;
}

bool RecipeScene::init() {
    if (!Layer::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("checkin.plist");
    actions_ = ActionList::create();
    addChild(actions_);
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    // The layout and the carousel are both required, and init fails without either. The other
    // widgets are checked one by one, so a layout that lacks some of them still opens.
    if (layout_ == nullptr) return false;
    addChild(layout_);
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    if (eng::ui::Widget* close = getWidget("cha")) {
        close->setTouchEnabled(true);
        close->addClickEventListener([](eng::Ref*) {
            GameAudioPlayer::getInstance()->playSFX(kTapSound);
            SceneManager::getInstance()->goStageScene(true);
        });
    }
    if (eng::ui::Widget* stamp = getWidget("yi_ling_qu")) stamp->setVisible(false);
    for (const char* name : {"Pin_Tu_1", "Pin_Tu_2", "Pin_Tu_3", "Pin_Tu_4", "Pin_Tu_5", "Pin_Tu_6", "Pin_Tu_6_sp"})
        if (eng::ui::Widget* cell = getWidget(name)) {
            // Cells stay hidden until updateLevelCell gives them a level. The listener reads the
            // tag at the moment of the tap, so one registration serves every recipe shown later.
            cell->setVisible(false);
            cell->setTouchEnabled(true);
            cell->addClickEventListener([this](eng::Ref* sender) {
                if (auto* w = dynamic_cast<eng::ui::Widget*>(sender)) onLevelCellTapped(w->getTag());
            });
        }

    // The carousel and its glow, the glow shown for a completed recipe.
    bling_ = SpineDataCache::getInstance()->createAnimationWithBinary("caipu.skel", "caipu.atlas", 1.0f);
    if (bling_ != nullptr) {
        bling_->setPosition({win.width / 2, 0});
        bling_->setAnimation(0, "caipinzhanshi", true);
        addChild(bling_, 1);
    }
    flow_ = CoverFlowView::create(eng::Rect(0, 0, win.width, kCarouselHeight), kCardDistance, kScaleFactor);
    if (flow_ == nullptr) return false;
    eng::ui::Widget* templ = getWidget("cai_temp");
    if (templ != nullptr) templ->setVisible(false);
    recipes_ = RecipeInfo::getInstance()->getRecipeIds();
    for (std::size_t i = 0; i < recipes_.size(); ++i) {
        const int recipe = recipes_[i];
        // Without a template or a clone, an empty node takes the card's place, so card indexes
        // still line up with recipes_.
        eng::Node* card = templ != nullptr ? templ->clone() : nullptr;
        if (card == nullptr) card = eng::Node::create();
        // The template has just been hidden, so its copy is made visible explicitly.
        card->setVisible(true);
        if (auto* picture = dynamic_cast<eng::ui::ImageView*>(child(card, "cai")))
            picture->loadTexture(recipeText(recipe, RecipeInfo::kCardColumn));
        if (auto* w = dynamic_cast<eng::ui::Widget*>(card)) w->setTouchEnabled(false);
        // Cards are added in recipes_ order, which lets the selection callback turn a card index
        // straight into a recipe id.
        flow_->addCard(card, 0, recipe);
        cards_[recipe] = card;
    }
    flow_->startMiddleIndex(0);
    flow_->setOffsetPosition({0, kCarouselY});
    flow_->setSelectionCallback([this](eng::Node*, int index) {
        GameAudioPlayer::getInstance()->playSFX(kTapSound);
        // The index is checked for being negative before the cast, since -1 as a size_t would
        // become a huge number.
        if (index >= 0 && static_cast<std::size_t>(index) < recipes_.size())
            updateUI(recipes_[static_cast<std::size_t>(index)], false);
    });
    addChild(flow_, 2);
    for (int recipe : recipes_) updateCoverFlow(recipe);

    // The reward panel of a paid recipe; its rewards fly into the book's
    // bag and counters.
    rewardPanel_ = RewardPanel::create();
    if (rewardPanel_ != nullptr) addChild(rewardPanel_, kRewardPanelZ);
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // The callbacks capture this, so the listeners are kept in listeners_ for onExit to remove;
    // left registered, they could run after the scene is gone.
    listeners_.push_back(dispatcher->addCustomEventListener(events::kItemsCollect, [this](eng::EventCustom* e) {
        const ItemCollectData data = events::payloadRecord<ItemCollectData>(e);
        items::collectItems(this, actions_, data, getWidget("bei_bao"), nullptr, getWidget("Image_HuoBi_2"),
                            getWidget("Image_HuoBi_3"));
        updateCurrency();
    }));
    listeners_.push_back(
        dispatcher->addCustomEventListener(events::kUpdateUI, [this](eng::EventCustom*) { updateCurrency(); }));
    // Fills the screen with the first recipe, which is also the card the carousel starts on. With
    // no recipes, shown_ stays -1.
    if (!recipes_.empty()) updateUI(recipes_.front(), true);
    updateCurrency();
    Statistics::getInstance()->onEvent("recipe");
    return true;
}

void RecipeScene::onExit() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (eng::EventListenerCustom* l : listeners_) dispatcher->removeEventListener(l);
    // The pointers are dropped once unregistered, so a second onExit would find nothing to remove
    // twice.
    listeners_.clear();
    Layer::onExit();
}

void RecipeScene::updateCurrency() {
    UserData* profile = UserData::getInstance();
    setText(getWidget("jin_bi_shu"), std::to_string(profile->getItemCount(items::kGold)));
    setText(getWidget("zuan_shi_shu"), std::to_string(profile->getItemCount(items::kDiamond)));
}

void RecipeScene::updateCoverFlow(int recipe) {
    eng::Node* card = getCard(recipe);
    if (card == nullptr) return;
    // The count and the colouring come from separate RecipeBook queries: two parts give "2/6",
    // while the bright picture depends on checkRecipeReward alone.
    const int parts = RecipeBook::getRecipePartNumber(recipe);
    const bool complete = RecipeBook::checkRecipeReward(recipe);
    if (eng::ui::Widget* picture = child(card, "cai")) {
        picture->setColor(complete ? eng::Color3B::WHITE : eng::Color3B::BLACK);
        picture->setOpacity(complete ? 255 : 200);
    }
    setText(child(card, "xing"), numbered("%d/6", parts));
}

void RecipeScene::updateUI(int recipe, bool force) {
    // Choosing the same card again costs nothing, but a change in the profile doesn't alter
    // shown_, so a refresh after one must pass force.
    if (recipe == shown_ && !force) return;
    shown_ = recipe;
    setText(getWidget("cai_min"), recipeText(recipe, RecipeInfo::kNameColumn));
    if (auto* dish = dynamic_cast<eng::ui::ImageView*>(getWidget("cai_zhan_shi_tu"))) {
        dish->loadTexture(recipeText(recipe, RecipeInfo::kDishColumn));
        // Without a usable value in the table, the dish keeps its current height, while the scale
        // goes back to 1.
        dish->setPositionY(recipeReal(recipe, RecipeInfo::kDishYColumn, dish->getPositionY()));
        dish->setScale(recipeReal(recipe, RecipeInfo::kDishScaleColumn, 1.0f));
    }
    const std::vector<int> levels = RecipeInfo::getInstance()->getRecipeConditionLevels(recipe);
    // The size is compared first, so back() is never called on an empty list. Only a recipe with
    // the full number of parts can use the special cell.
    const bool spLast = levels.size() == RecipeInfo::kParts && GameData::isSPLevel(levels.back());
    cells_.clear();
    for (int part = 0; part < RecipeInfo::kParts; ++part) {
        const bool last = part == RecipeInfo::kParts - 1;
        eng::ui::Widget* cell = getWidget(numbered("Pin_Tu_%d", part + 1));
        if (last) {
            // The special part has a cell of its own.
            eng::ui::Widget* sp = getWidget("Pin_Tu_6_sp");
            // The recipe shown before may have used the other of the two cells, so both are
            // hidden; updateLevelCell then decides whether the chosen one is shown.
            if (cell != nullptr) cell->setVisible(false);
            if (sp != nullptr) sp->setVisible(false);
            if (spLast && sp != nullptr) cell = sp;
        }
        // Null cells are stored too, so that an index in cells_ is always the part number.
        cells_.push_back(cell);
        if (cell == nullptr) continue;
        if (static_cast<std::size_t>(part) < levels.size())
            updateLevelCell(cell, levels[static_cast<std::size_t>(part)], part);
        else
            cell->setVisible(false);
    }
    updateDescription(recipeText(recipe, RecipeInfo::kDescriptionColumn));
    updateReward(recipe);
    // The glow and the stamp follow different facts: the glow shows when checkRecipeReward holds,
    // the stamp when the profile records the reward as received.
    const bool complete = RecipeBook::checkRecipeReward(recipe);
    if (bling_ != nullptr) bling_->setVisible(complete);
    updateCoverFlow(recipe);
    if (eng::ui::Widget* stamp = getWidget("yi_ling_qu"))
        stamp->setVisible(UserData::getInstance()->hadGetRecipeReward(recipe));
}

void RecipeScene::updateLevelCell(eng::ui::Widget* cell, int realLevelId, int) {
    UserData* profile = UserData::getInstance();
    // onLevelCellTapped gets its level from this tag, so it has to be renewed whenever the cell is
    // given another level.
    cell->setTag(realLevelId);
    const bool collected = profile->isUnlockRecipeLevel(realLevelId);
    // A collected part uncovers its share of the dish.
    cell->setVisible(!collected);
    // Collectable means enough stars but not yet collected. The mark then replaces both the number
    // and the stars.
    const bool collectable = !collected && RecipeBook::isEnoughStar(realLevelId);
    const int level = GameData::getLevelId(realLevelId);
    const auto [earned, most] = RecipeBook::getLevelStarStat(realLevelId);
    setText(child(cell, "guan_ka_zi"), std::to_string(level));
    if (eng::ui::Widget* number = child(cell, "guan_ka_zi")) number->setVisible(!collectable);
    if (eng::ui::Widget* lock = child(cell, "jie_suo")) lock->setVisible(!RecipeBook::isLevelOpen(realLevelId));
    if (eng::ui::Widget* mark = child(cell, kCollectableMark)) mark->setVisible(collectable);
    // The cell holds a row of three stars and a row of four, and four == (set == 4) shows just one
    // of them. With most 4 and earned 3, the row of three is hidden and the other shows three
    // stars on and one off. Any most other than 4 uses the row of three.
    const bool four = most == 4;
    for (int set : {3, 4})
        for (int i = 1; i <= set; ++i) {
            auto* star = dynamic_cast<eng::ui::ImageView*>(child(cell, numbered(set == 3 ? "Xing_3_%d" : "Xing_4_%d", i)));
            if (star == nullptr) continue;
            star->setVisible(!collectable && four == (set == 4));
            star->loadTexture(i <= earned ? kStarOn : kStarOff);
        }
}

void RecipeScene::updateDescription(const std::string& text) {
    eng::ui::Widget* list = getWidget("shuo_ming_lie_biao");
    if (list == nullptr) return;
    // The previous recipe's label is removed first, otherwise the descriptions would pile up.
    list->removeAllChildren();
    eng::Label* label = eng::Label::createWithBMFont(kDescriptionFont, text, eng::TextHAlignment::LEFT,
                                                     list->getContentSize().width);
    if (label == nullptr) return;
    // Anchored by its top left corner at the top of the list, the text grows downwards however
    // many lines it wraps to.
    label->setAnchorPoint({0, 1});
    label->setPosition({0, list->getContentSize().height});
    list->addChild(label);
}

void RecipeScene::updateReward(int recipe) {
    const items::ItemList reward = items::parseItemDesc(recipeText(recipe, RecipeInfo::kRewardColumn));
    // Slots count from 1 and the reward list from 0. Two rewards fill slots 1 and 2 and hide slot
    // 3; entries past kRewardSlots aren't shown.
    for (int slot = 1; slot <= kRewardSlots; ++slot) {
        const bool used = static_cast<std::size_t>(slot) <= reward.size();
        auto* icon = dynamic_cast<eng::ui::ImageView*>(getWidget(numbered("item_icon_%d", slot)));
        eng::ui::Widget* count = getWidget(numbered("shu_liang_%d", slot));
        if (icon != nullptr) {
            icon->setVisible(used);
            if (used) icon->loadTexture(items::getItemImageName(reward[static_cast<std::size_t>(slot - 1)].first, false));
        }
        if (count != nullptr) {
            count->setVisible(used);
            if (used) setText(count, numbered("x%d", reward[static_cast<std::size_t>(slot - 1)].second));
        }
    }
}

void RecipeScene::playPartAnimation(eng::ui::Widget* cell, int part) {
    eng::SkeletonAnimation* a = SpineDataCache::getInstance()->createAnimationWithBinary("Suipian.skel", "Suipian.atlas", 1.0f);
    if (a == nullptr || cell == nullptr || cell->getParent() == nullptr) return;
    a->setPosition(cell->getPosition());
    // The animation is added to the cell's parent, one step above the cell, because the cell
    // itself is hidden once its part is collected.
    cell->getParent()->addChild(a, cell->getLocalZOrder() + 1);
    // The animations are named from 1, so part 0 plays "1". It plays once, without looping.
    a->setAnimation(0, std::to_string(part + 1), false);
    setSpineAutoRemove(a);
}

void RecipeScene::onLevelCellTapped(int realLevelId) {
    // Finds which piece was tapped by its tag. If no cell carries the level, part stays -1 and
    // only the piece animation is skipped.
    int part = -1;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i] != nullptr && cells_[i]->getTag() == realLevelId) part = static_cast<int>(i);
    std::vector<int> paid;
    switch (RecipeBook::tapRecipeLevel(realLevelId, &paid)) {
        case RecipeBook::Tap::Nothing: return;
        case RecipeBook::Tap::Collected:
            GameAudioPlayer::getInstance()->playSFX(RecipeBook::kCollectSound);
            if (part >= 0) playPartAnimation(cells_[static_cast<std::size_t>(part)], part);
            // updateUI refreshes just the shown recipe's card, so the others are redrawn here. The
            // forced call is needed because shown_ hasn't changed.
            for (int recipe : recipes_) updateCoverFlow(recipe);
            updateUI(shown_, true);
            updateCurrency();
            return;
        case RecipeBook::Tap::Locked:
            // The tip is made on the first locked tap and replayed afterwards; if making it fails,
            // the next locked tap tries again.
            if (lockedTip_ == nullptr) {
                lockedTip_ = panels::createFloatTipLabel(getGameText(RecipeBook::kLockedText));
                if (lockedTip_ != nullptr) addChild(lockedTip_, 20);
            }
            if (lockedTip_ != nullptr) panels::playFloatTipLabel(lockedTip_);
            return;
        case RecipeBook::Tap::Play: SceneManager::getInstance()->goStageScene(true); return;
    }
}

}  // namespace larder
