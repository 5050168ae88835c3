// The combo counter of a turn: its sounds, the badge and the number from
// the third group on, and the encouragement word when the turn is over.
#include <string>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "app/SoundId.h"
#include "data/DBCManage.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

constexpr int kComboShown = 3;          // the badge and number appear from this group on
constexpr double kComboLingerMs = 800;  // a badge younger than this stays a while longer
constexpr float kComboHideDelay = 1.0f;

double nowMs() { return eng::Director::getInstance()->getTotalTime() * 1000.0; }

// Depth first, the root included: layouts nest their named nodes.
eng::Node* findNamed(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (eng::Node* child : root->getChildren())
        if (eng::Node* found = findNamed(child, name)) return found;
    return nullptr;
}

// The digit texts of the layouts come in several widget kinds.
void setText(eng::Node* node, const std::string& text) {
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(node)) atlas->setString(text);
    else if (auto* plain = dynamic_cast<eng::ui::Text*>(node)) plain->setString(text);
    else if (auto* label = dynamic_cast<eng::Label*>(node)) label->setString(text);
}

bool isLeaving(eng::SkeletonAnimation* badge) {
    const eng::TrackEntry* entry = badge->getCurrent(0);
    return entry && entry->getAnimation() && entry->getAnimation()->getName() == "xiaoshi";
}

}  // namespace

void MatchThreeChessBoard::initCombo() {
    events_.record({.kind = BoardEventKind::InitCombo});
    fx_.combo = 0;
    fx_.lastComboMs = 0;
    fx_.comboLabel = findNamed(ruleLayer_, "lian_ji_shu");
    if (fx_.comboLabel) {
        fx_.comboLabel->setVisible(false);
        fx_.comboLabel->setLocalZOrder(1);
    }
    if (!shown_) return;
    eng::SkeletonAnimation* badge =
        SpineDataCache::getInstance()->createAnimationWithBinary("lianji2.skel", "lianji2.atlas", 0.5f);
    fx_.comboBadge = badge;
    // Made here, with the level, when the screen has not made it: play
    // reads no file (boards on worker threads share the caches).
    getEncourageSkeleton();
    if (!badge) return;
    badge->setVisible(false);
    // The badge's events time the number's entrance.
    badge->setEventListener([this](eng::TrackEntry*, const eng::SpineEvent&) { showComboLabel(); });
    if (ruleLayer_) {
        const eng::Node* mark = findNamed(ruleLayer_, "lian_ji_zi");
        if (mark && mark->getParent())
            badge->setPosition(ruleLayer_->convertToNodeSpace(mark->getWorldPosition()));
        ruleLayer_->addChild(badge);
    } else {
        // A board without its screen (tools, tests) shows the badge over
        // its top row.
        badge->setPosition(positionForMapLoction(4, 0));
        addChild(badge, 12);
    }
}

void MatchThreeChessBoard::showCombo(bool playAudio, int add) {
    events_.record({.kind = BoardEventKind::ShowCombo, .value = add});
    fx_.combo += add;
    if (playAudio) playComboAudio();
    if (fx_.combo < kComboShown || complete_) return;
    fx_.lastComboMs = nowMs();
    // A badge waiting to leave stays for this combo.
    unschedule("hideCombo");
    eng::SkeletonAnimation* badge = fx_.comboBadge;
    if (!badge) {
        showComboLabel();
        return;
    }
    if (badge->isVisible() && !isLeaving(badge)) {
        showComboLabel();
        return;
    }
    badge->setVisible(true);
    badge->setAnimation(0, "chuxian", false);
}

void MatchThreeChessBoard::playComboAudio() {
    if (fx_.combo <= 0) return;
    playEffect(fx_.combo >= 9 ? sound::kComboMany : sound::kTileLands + fx_.combo);
}

void MatchThreeChessBoard::showComboLabel() {
    eng::Node* label = fx_.comboLabel;
    if (!label || fx_.combo < kComboShown) return;
    label->stopAllActions();
    label->setScale(0);
    label->setVisible(true);
    label->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.8f), eng::ScaleTo::create(0.1f, 1.0f)));
    setText(label, std::to_string(fx_.combo));
}

void MatchThreeChessBoard::hideCombo() {
    events_.record({.kind = BoardEventKind::HideCombo});
    showEncourage(fx_.combo);
    fx_.combo = 0;
    eng::SkeletonAnimation* badge = fx_.comboBadge;
    if (!badge || !badge->isVisible()) return;
    if (nowMs() - fx_.lastComboMs < kComboLingerMs)
        scheduleOnce([this](float) { _hideComboAnim(); }, kComboHideDelay, "hideCombo");
    else
        _hideComboAnim();
}

void MatchThreeChessBoard::_hideComboAnim() {
    eng::SkeletonAnimation* badge = fx_.comboBadge;
    // Without a number on the screen the badge alone says a combo shows.
    const bool shown = fx_.comboLabel ? fx_.comboLabel->isVisible() : (badge && badge->isVisible());
    if (!shown) return;
    if (fx_.comboLabel) fx_.comboLabel->setVisible(false);
    if (!badge) return;
    eng::TrackEntry* entry = badge->setAnimation(0, "xiaoshi", false);
    if (!entry) {
        badge->setVisible(false);
        return;
    }
    badge->setTrackCompleteListener(entry, [badge](eng::TrackEntry*) { badge->setVisible(false); });
}

bool MatchThreeChessBoard::getEncourageIndex(std::int64_t count, int& index, std::string& name) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kEncourageTable);
    if (!table || table->getColumnCount() < 4) return false;
    for (int row = 0; row < table->getRowCount(); ++row) {
        const DBC::DBC_FIELD* key = table->search(row, 0);
        const DBC::DBC_FIELD* from = table->search(row, 1);
        const DBC::DBC_FIELD* below = table->search(row, 2);
        const char* animation = table->getString(row, 3);
        if (!key || !from || !below || !animation) continue;
        if (count >= from->toInt64() && count < below->toInt64()) {
            index = key->toInt();
            name = animation;
            return true;
        }
    }
    return false;
}

eng::SkeletonAnimation* MatchThreeChessBoard::getEncourageSkeleton() {
    if (encourageSkeleton_ || !shown_) return encourageSkeleton_;
    eng::SkeletonAnimation* word =
        SpineDataCache::getInstance()->createAnimationWithBinary("lianji.skel", "wushuang.atlas", 1);
    if (!word) return nullptr;
    word->setVisible(false);
    word->setPosition(positionForMapLoction(4, 2));
    word->setScale(0.8f);
    word->setCompleteListener([word](eng::TrackEntry*) { word->setVisible(false); });
    addChild(word, 12);
    encourageSkeleton_ = word;
    return word;
}

void MatchThreeChessBoard::showEncourage(int count) {
    int index = 0;
    std::string name;
    if (!getEncourageIndex(count, index, name)) return;
    eng::SkeletonAnimation* word = encourageSkeleton_;
    if (complete_ || (word && word->isVisible())) return;
    events_.record({.kind = BoardEventKind::ShowEncourage, .value = index, .text = name});
    if (word) {
        word->setVisible(true);
        word->clearTracks();
        word->setTimeScale(1.1f);
        word->setAnimation(0, name, false);
    }
    playEffect(sound::kEncourageFirst + index);
}

}  // namespace larder
