/*
 * Collects the levels that can still gain stars and shows them page by page on recycled level
 * buttons. The event registered in init leads to show, which builds the layout and the candidate
 * list on the first opening and then has updateUI fill the places. Buttons move between shown_ and
 * pool_, and a button's tag, the real level id, decides both its pool and where a tap leads. The
 * tag must therefore stay unchanged from filling until the button is pooled again.
 */
#include "panels/MoreLevelPanel.h"

#include <algorithm>
#include <string>

#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/EventListener.h"
#include "engine/core/Value.h"
#include "engine/media/Label.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/ui/TextAtlas.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"
#include "panels/PanelWidgets.h"
#include "profile/UserData.h"

namespace larder {

namespace {
constexpr int kNormalLevels = 113;
constexpr int kSpecialLevels = 15;
// Ordinary and special levels share one int this way: special level 7 is 10007, and levelNumber
// turns it back into 7.
constexpr int kSpecialBase = 10000;  // real ids of special levels
const char* const kTemplates[3] = {"Xuan_Guan_1", "Xuan_Guan_2", "Xuan_Guan_3"};

bool isSpecialId(int realId) { return realId > kSpecialBase; }
int levelNumber(int realId) { return isSpecialId(realId) ? realId - kSpecialBase : realId; }
// 0 ordinary, 1 four stars, 2 special.
int kindOf(int realId) {
    if (isSpecialId(realId)) return 2;
    // Special ids have returned above, so the lookup with false gets an ordinary level number.
    return GameData::getMaxStar(realId, false) == 4 ? 1 : 0;
}
}  // namespace

// Levels with 0 stars are left out as not won yet, and levels at their maximum have nothing left
// to gain.
std::vector<std::pair<int, int>> MoreLevelPanel::collectCandidates() {
    UserData* profile = UserData::getInstance();
    std::vector<std::pair<int, int>> out;
    for (bool special : {false, true}) {
        const int last = special ? kSpecialLevels : kNormalLevels;
        for (int level = 1; level <= last; ++level) {
            const int stars = profile->getStar(level, special);
            if (stars > 0 && stars < GameData::getMaxStar(level, special))
                out.push_back({special ? level + kSpecialBase : level, stars});
        }
    }
    // Stability matters here: (5, 2), (9, 1), (10002, 1) becomes (9, 1), (10002, 1), (5, 2), so
    // equal stars keep ordinary levels ahead of special ones.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

MoreLevelPanel* MoreLevelPanel::create() { return eng::createAndInit<MoreLevelPanel>(); }

bool MoreLevelPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kMoreLevel, [this](eng::EventCustom* e) { show(e); });
    return true;
}

void MoreLevelPanel::lazyInit() {
    // A second opening keeps the layout, the candidates and the page reached before.
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    templates_ = eng::ui::LayoutReader::createNode(kTemplate);
    if (templates_ != nullptr) {
        templates_->setVisible(false);
        addChild(templates_);
    }
    onClick(findWidget(layout_, "geng_huan_tui_jian"), [this] { changeCallback(); });
    onClick(findWidget(layout_, "cha"), [this] {
        GameAudioPlayer::getInstance()->playSFX(kButtonSound);
        closePanel(true, {});
    });
    // The candidates of this visit: the map (and its panels) is built anew
    // on every visit.
    candidates_ = collectCandidates();
    page_ = 0;
}

void MoreLevelPanel::show(eng::EventCustom*) {
    lazyInit();
    if (layout_ == nullptr) return;
    showPanel(layout_, true, 1.0f, false);
    updateUI();
}

// Reuses a free button of the same kind before cloning a new one, so turning pages does not keep
// adding children. Null means no template could be cloned.
eng::ui::Widget* MoreLevelPanel::takeWidget(int realLevelId) {
    const int kind = kindOf(realLevelId);
    if (!pool_[kind].empty()) {
        eng::ui::Widget* w = pool_[kind].back();
        pool_[kind].pop_back();
        return w;
    }
    eng::ui::Widget* source = templates_ != nullptr ? findWidget(templates_, kTemplates[kind]) : nullptr;
    // A missing template falls back to the ordinary one; the clone is still pooled under its
    // level's kind.
    if (source == nullptr && templates_ != nullptr) source = findWidget(templates_, kTemplates[0]);
    auto* widget = source != nullptr ? dynamic_cast<eng::ui::Widget*>(source->clone()) : nullptr;
    if (widget == nullptr) return nullptr;
    layout_->addChild(widget, 1);
    // Added once per clone. The callback reads the tag at the moment of the tap, so a recycled
    // button leads to the level it shows now.
    widget->addClickEventListener([this, widget](eng::Ref*) { levelWidgetCallback(widget); });
    return widget;
}

void MoreLevelPanel::updateUI() {
    if (layout_ == nullptr) return;
    // The old tags are still set here, which is how each button finds its way back to the right
    // pool; this has to come before any new tag is given.
    for (eng::ui::Widget* w : shown_) {
        w->setVisible(false);
        pool_[kindOf(w->getTag())].push_back(w);
    }
    shown_.clear();
    // Returning here also keeps the page count below from being 0, which the modulo could not
    // take.
    if (candidates_.empty()) {
        if (none_ == nullptr) {
            none_ = eng::Label::createWithTTF(getGameText(kNoneText), "mnjyh.ttf", 32);
            if (eng::Node* place = findNode(layout_, "Node_5"); none_ != nullptr && place != nullptr)
                place->addChild(none_);
        }
        return;
    }
    // Rounds up: 20 candidates give (20 + 8) / 9 = 3 pages, and page 3 wraps to 0.
    const int pages = (static_cast<int>(candidates_.size()) + kPerPage - 1) / kPerPage;
    page_ %= pages;
    UserData* profile = UserData::getInstance();
    for (int k = 0; k < kPerPage; ++k) {
        const std::size_t i = static_cast<std::size_t>(page_ * kPerPage + k);
        // The last page may be short: with 20 candidates, page 2 shows entries 18 and 19 and stops
        // at 20.
        if (i >= candidates_.size()) break;
        const int id = candidates_[i].first;
        eng::Node* place = findNode(layout_, "Node_" + std::to_string(k + 1));
        eng::ui::Widget* widget = takeWidget(id);
        if (widget == nullptr || place == nullptr) continue;
        widget->setTag(id);
        widget->setVisible(true);
        // The place's position is relative to its own parent while the button is a child of
        // layout_, so it is converted through world space.
        widget->setPosition(layout_->convertToNodeSpace(place->getParent()->convertToWorldSpace(place->getPosition())));
        if (auto* digits = dynamic_cast<eng::ui::TextAtlas*>(findWidget(widget, "guan_ka")))
            digits->setString(std::to_string(levelNumber(id)));
        const bool special = isSpecialId(id);
        // Read from the profile again, since the candidates keep the stars they had when
        // collected.
        const int stars = profile->getStar(levelNumber(id), special);
        for (int s = 1; s <= GameData::getMaxStar(levelNumber(id), special); ++s)
            if (eng::ui::Widget* star = findWidget(widget, "Star_" + std::to_string(s))) {
                star->setVisible(true);
                // With 2 stars of 3, the first two are bright and the third is dimmed.
                star->setBright(s <= stars);
            }
        shown_.push_back(widget);
    }
}

void MoreLevelPanel::changeCallback() {
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    ++page_;  // wraps in updateUI
    updateUI();
}

void MoreLevelPanel::levelWidgetCallback(eng::ui::Widget* widget) {
    if (widget == nullptr || !isOpen()) return;
    GameAudioPlayer::getInstance()->playSFX(kButtonSound);
    const int id = widget->getTag();
    closePanel(false, {});
    // The map gets the number and the special flag apart: id 10007 is sent as lv 7 with sp true.
    eng::Value where(eng::ValueMap{{"lv", eng::Value(levelNumber(id))},
                                   {"sp", eng::Value(isSpecialId(id))},
                                   {"open", eng::Value(true)}});
    events::send(events::kScrollToLevel, where);
}

}  // namespace larder
