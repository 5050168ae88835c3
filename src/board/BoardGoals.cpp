/*
 * Turns the level record's goals into judges on the board and the score into stars. initJudger
 * fills three lists that share one index, the goal's; getJudge and playCollect use that index and
 * find no judge before initJudger has run. The star methods keep no state: they read the record,
 * the rule's score and the player's saved stars afresh on each call.
 */
#include "board/BoardGoals.h"

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeJudger.h"
#include "board/MatchThreeRule.h"
#include "data/GameData.h"
#include "profile/UserData.h"

namespace larder {

void BoardGoals::initJudger() {
    judgeIds_.clear();
    // Clearing the list only drops the references held here, so judges from an earlier call are
    // first taken out of the layout.
    for (auto& judge : judges_)
        if (judge) judge->removeFromParent();
    judges_.clear();
    // Unset columns leave no gap: with only 42 and 44 set, n is 2 and column 44's judge gets index
    // 1 and the place "cai_pan_wei_zhi_2_2".
    for (int c = 42; c <= 44; ++c)
        if (b_.getLevelRecord().isSet(c)) judgeIds_.push_back(static_cast<int>(b_.getLevelRecord().column(c)));
    judgeReactions_.assign(judgeIds_.size(), 0);
    const std::size_t n = judgeIds_.size();
    for (std::size_t k = 0; k < n; ++k) {
        MatchThreeJudger* judge = MatchThreeJudger::create(judgeIds_[k], b_.isShown());
        const std::string place = fmt::format("cai_pan_wei_zhi_{}_{}", n, k + 1);
        // A layout without the judge's place keeps the judge out of the
        // picture; it still follows its goal.
        eng::Node* anchor = b_.getBaseLayer() ? b_.getBaseLayer()->findChildByName(place) : nullptr;
        if (judge && anchor) anchor->addChild(judge);
        // Stored even when null, so that index k means the same goal in all three lists.
        judges_.emplace_back(judge);
        b_.events().record({.kind = BoardEventKind::JudgePlace, .value = static_cast<int>(k), .text = MatchThreeJudger::skeletonFile(judgeIds_[k]), .detail = place});
    }
}

MatchThreeJudger* BoardGoals::getJudge(int goalIndex) const {
    if (goalIndex < 0 || static_cast<std::size_t>(goalIndex) >= judges_.size()) return nullptr;
    return judges_[static_cast<std::size_t>(goalIndex)].get();
}

void BoardGoals::playGameStart() {
    for (std::size_t k = 0; k < judges_.size(); ++k) {
        if (judges_[k]) judges_[k]->playGameStart();
        b_.events().record({.kind = BoardEventKind::JudgeEnter, .value = static_cast<int>(k)});
    }
}

void BoardGoals::playCollect(int goalIndex) {
    MatchThreeJudger* judge = getJudge(goalIndex);
    // A judge that was found also proves goalIndex in range for judgeReactions_, which has the
    // same length.
    if (!judge || !judge->playCollect(b_.getRound())) return;
    ++judgeReactions_[static_cast<std::size_t>(goalIndex)];
    b_.events().record({.kind = BoardEventKind::JudgeSatisfied, .value = goalIndex});
}

int BoardGoals::getStarBoxCount() const {
    if (!b_.getLevelRecord().isSet(LevelRecord::kStar4FullColumn)) return 3;
    GameData* g = GameData::getInstance();
    return UserData::getInstance()->getStar(g->currentLevelId, g->spMode) > 0 ? 4 : 3;
}

int BoardGoals::getStarCount() const {
    const MatchThreeRule* rule = b_.getRule();
    if (!rule) return 0;
    const int score = rule->getScore();
    int stars = 0;
    // Thresholds: target score, then columns 13..15; the fourth only on
    // levels that offer it to a player who already holds a star there.
    const int thresholds = getStarBoxCount();
    // With thresholds 1000, 2000 and 3000 a score of 2500 gives 2 stars. A threshold of 0 or less
    // ends the count, whatever the later columns hold.
    for (int k = 0; k < thresholds; ++k) {
        const std::int64_t t = b_.getLevelRecord().column(12 + k);
        if (t > 0 && score >= t) stars = k + 1;
        else break;
    }
    return stars;
}

void BoardGoals::setWinStarPosition(eng::Node* node, int count) {
    if (!node) return;
    std::vector<eng::Vec2> positions;
    for (int k = 1; k <= count; ++k) {
        const eng::Node* star = node->findChildByName(fmt::format("star_pos_{}_{}", count, k));
        // A layout without the marker keeps the default places.
        if (!star) return;
        positions.push_back(star->getWorldPosition());
    }
    GameData::getInstance()->winStarPositions = positions;
}

}  // namespace larder
