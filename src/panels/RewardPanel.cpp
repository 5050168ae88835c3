/*
 * Shows a list of rewards page by page and hands each page over to be flown to the counters.
 * showPage fills the cells and schedules reveal for each, and the last reveal brings up the button
 * or, on a first login, starts collecting by itself. getRewardCallback sends the page out as
 * kItemsCollect, and the panel then waits for kCloseReward, on which closeCallback turns the page
 * or closes. `collecting_` marks that wait, and pageStart_ and pageEnd_ bound the page within
 * list_.
 */
#include "panels/RewardPanel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "engine/core/EventListener.h"
#include "engine/core/Actions.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/Widget.h"
#include "panels/ItemCollect.h"
#include "panels/Items.h"
#include "panels/PanelWidgets.h"
#include "util/NodeFreeList.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
// Stopping this tag cancels the reveals still pending and the automatic collect together.
constexpr int kRevealTag = 0x4e3a;  // the page's timed steps, stopped by the next page
constexpr int kButtonTag = 0x4e3b;
constexpr int kBurstZ = 10;
constexpr int kButtonSound = 31;
}  // namespace

RewardPanel* RewardPanel::create() { return eng::createAndInit<RewardPanel>(); }

bool RewardPanel::init() {
    if (!BasePanel::init()) return false;
    registerEvent(events::kShowReward, [this](eng::EventCustom* e) { show(e); });
    registerEvent(events::kCloseReward, [this](eng::EventCustom* e) { closeCallback(e); });
    return true;
}

void RewardPanel::lazyInit() {
    if (layout_ != nullptr) return;
    layout_ = eng::ui::LayoutReader::createNodeWithVisibleSize(kLayout);
    if (layout_ == nullptr) return;
    addChild(layout_);
    for (int k = 0; k < kCells; ++k) cells_[k] = findWidget(layout_, "Node_" + std::to_string(k + 1));
    // The reference node serves only to give the icons' resting position, and is then hidden.
    if (eng::Node* reference = findNode(layout_, "can_kao")) {
        if (eng::Node* icon = findNode(reference, "icon")) {
            iconAt_ = icon->getPosition();
            haveIconAt_ = true;
        }
        reference->setVisible(false);
    }
    getButton_ = findWidget(layout_, "ling_qu");
    onClick(getButton_, [this] {
        GameAudioPlayer::getInstance()->playSFX(kButtonSound);
        getRewardCallback();
    });
    if (eng::Node* holder = findNode(layout_, "Node_ani")) {
        character_ = SpineDataCache::getInstance()->createAnimationWithBinary("xsyd.skel", "xsyd.atlas", 1.0f);
        if (character_ != nullptr) holder->addChild(character_);
    }
    bursts_ = NodeFreeList<eng::SkeletonAnimation>::create(
        [] { return SpineDataCache::getInstance()->createAnimationWithBinary("Huode.skel", "Huode.atlas", 1.0f); },
        kBurstPool);
    if (bursts_ != nullptr) layout_->addChild(bursts_, kBurstZ);
}

eng::ui::Widget* RewardPanel::getCell(int k) const { return k >= 0 && k < kCells ? cells_[k] : nullptr; }

events::RewardList RewardPanel::getPage() const {
    // A copy of the half-open range [pageStart_, pageEnd_), so it is empty before the first page.
    return events::RewardList(list_.begin() + static_cast<std::ptrdiff_t>(pageStart_),
                              list_.begin() + static_cast<std::ptrdiff_t>(pageEnd_));
}

void RewardPanel::show(eng::EventCustom* event) { showRewards(events::payloadRecord<events::RewardList>(event)); }

void RewardPanel::showRewards(const events::RewardList& rewards) {
    lazyInit();
    if (layout_ == nullptr || rewards.empty()) return;
    if (isOpen()) {
        // Credited already: they wait for a page of their own.
        list_.insert(list_.end(), rewards.begin(), rewards.end());
        return;
    }
    list_ = rewards;
    // showPage starts at the old pageEnd_, so both must be 0 for a new list to begin at its first
    // reward.
    pageStart_ = pageEnd_ = 0;
    collecting_ = false;
    showPanel(layout_, true, 1.0f, true);
    if (character_ != nullptr) {
        character_->setAnimation(0, "huode_chu", false);
        character_->addAnimation(0, "huode_xunhuan", true);
    }
    showPage();
}

void RewardPanel::showPage() {
    stopAllActionsByTag(kRevealTag);
    // The new page begins where the last one ended: 20 rewards give [0, 9), [9, 18) and [18, 20).
    pageStart_ = pageEnd_;
    pageEnd_ = std::min(list_.size(), pageStart_ + static_cast<std::size_t>(kCells));
    if (getButton_ != nullptr) {
        getButton_->stopActionByTag(kButtonTag);
        getButton_->setVisible(false);
    }
    for (int k = 0; k < kCells; ++k) {
        eng::ui::Widget* cell = cells_[k];
        if (cell == nullptr) continue;
        cell->setVisible(false);
        const std::size_t i = pageStart_ + static_cast<std::size_t>(k);
        // Cells beyond the end of a short page stay hidden.
        if (i >= pageEnd_) continue;
        // The icon flew off with the last page: back in its place.
        if (auto* icon = dynamic_cast<eng::ui::ImageView*>(findWidget(cell, "icon"))) {
            icon->stopAllActions();
            icon->loadTexture(items::getItemImageName(list_[i].first, true));
            if (haveIconAt_) icon->setPosition(iconAt_);
            icon->setGlobalZOrder(0);
            icon->setVisible(true);
        }
        setWidgetText(findWidget(cell, "shu_liang"), std::to_string(list_[i].second));
    }
    const int shown = static_cast<int>(pageEnd_ - pageStart_);
    for (int k = 0; k < shown; ++k) {
        // The first cell appears after 0.5 s and the ninth after 0.5 + 8 × 0.2 = 2.1 s.
        eng::Action* step = eng::Sequence::create(eng::DelayTime::create(kFirstReveal + kRevealStep * static_cast<float>(k)),
                                                  eng::CallFunc::create([this, k] { reveal(k); }));
        step->setTag(kRevealTag);
        runAction(step);
    }
}

void RewardPanel::reveal(int k) {
    eng::ui::Widget* cell = cells_[k];
    GameAudioPlayer::getInstance()->playSFX(kRevealSound);
    if (cell != nullptr) {
        cell->setVisible(true);
        playBurst(cell);
    }
    // Compared with the page's own length, so a short page finishes early instead of waiting for
    // nine cells.
    if (k + 1 != static_cast<int>(pageEnd_ - pageStart_)) return;
    // The last cell of the page is out.
    if (GameData::getInstance()->isFirstLogin()) {
        eng::Action* step = eng::Sequence::create(eng::DelayTime::create(kAutoCollect),
                                                  eng::CallFunc::create([this] { getRewardCallback(); }));
        // Shares the reveal tag, so a collect started earlier by other means also cancels this
        // one.
        step->setTag(kRevealTag);
        runAction(step);
    } else if (getButton_ != nullptr) {
        getButton_->setVisible(true);
        getButton_->setScale(0.1f);
        eng::Action* grow = eng::EaseBackOut::create(eng::ScaleTo::create(kButtonSeconds, 1.0f));
        // Tagged so that showPage can stop the growth before it hides the button again.
        grow->setTag(kButtonTag);
        getButton_->runAction(grow);
    }
}

void RewardPanel::playBurst(eng::ui::Widget* cell) {
    if (bursts_ == nullptr) return;
    eng::SkeletonAnimation* burst = bursts_->getNode();
    if (burst == nullptr) return;
    // The pool node and the cell have different parents, so the position goes through world space.
    burst->setPosition(bursts_->convertToNodeSpace(cell->getWorldPosition()));
    eng::TrackEntry* entry = burst->setAnimation(0, "bao", false);
    // With no track there will be no completion callback, so the burst goes back to the pool at
    // once.
    if (entry == nullptr) {
        bursts_->recycle(burst);
        return;
    }
    // Back to the pool just after the burst ends, outside its own callback.
    const std::string key = "burst" + std::to_string(reinterpret_cast<std::uintptr_t>(burst));
    // The key holds the node's address, which gives bursts running at the same time separate
    // timers.
    burst->setTrackCompleteListener(entry, [this, burst, key](eng::TrackEntry*) {
        scheduleOnce([this, burst](float) { bursts_->recycle(burst); }, 0.01f, key);
    });
}

void RewardPanel::getRewardCallback() {
    // Ignores a second tap during the flight, which would otherwise send the same rewards again.
    if (!isOpen() || collecting_ || pageEnd_ == pageStart_) return;
    // Every cell of the page is out before it flies.
    stopAllActionsByTag(kRevealTag);
    // A collect before the last reveal would leave some cells hidden, and their timed steps have
    // just been stopped.
    for (int k = 0; k < static_cast<int>(pageEnd_ - pageStart_); ++k)
        if (cells_[k] != nullptr) cells_[k]->setVisible(true);
    // Set before the event is sent, because closeCallback ignores a kCloseReward that arrives
    // while this is false.
    collecting_ = true;
    if (getButton_ != nullptr) getButton_->setVisible(false);
    ItemCollectData data;
    for (int k = 0; k < static_cast<int>(pageEnd_ - pageStart_); ++k) {
        // A missing cell is passed as null rather than skipped, so cells and items keep matching
        // by index.
        data.cells.push_back(cells_[k]);
        data.items.push_back(list_[pageStart_ + static_cast<std::size_t>(k)]);
    }
    events::sendRecord(events::kItemsCollect, data);
}

void RewardPanel::closeCallback(eng::EventCustom*) {
    if (!isOpen() || !collecting_) return;
    collecting_ = false;
    // The size is read now, so rewards added during the flight get their page too.
    if (pageEnd_ < list_.size()) {
        showPage();
        return;
    }
    // The next pop-up is requested from the close callback, not directly here.
    closePanel(true, [] { events::send(events::kNextPanel); });
}

}  // namespace larder
