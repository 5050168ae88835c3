// The hint: the search for a possible move, and its showing after the
// player has hesitated.
#include <algorithm>

#include "board/MatchThreeChessBoard.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
constexpr int kPromptActionTag = 2;
constexpr double kPromptDelayMs = 6000;
}  // namespace

void MatchThreeChessBoard::searchPromptMatch() {
    events_.record({.kind = BoardEventKind::SearchPromptMatch});
    Grid copy = grid_.cells();
    // Heroes come with their own layer; with one active, its colour would
    // be preferred here.
    turn_.prompt = matching_.searchPrompt(copy, [this](int n) { return random_->randomIndex(n); });
}

void MatchThreeChessBoard::updateCheckPrompt(float) {
    if (guideLock_ || moving_ || turn_.prompt.empty()) return;
    const double now = eng::Director::getInstance()->getTotalTime() * 1000.0;
    if (now - turn_.lastInputMs < kPromptDelayMs) return;
    promptMatch();
}

void MatchThreeChessBoard::promptMatch() {
    for (const MapLocation& l : turn_.prompt) {
        T* t = tileAt(l);
        if (!t || t->isLocked()) continue;
        if (t->getActionByTag(kPromptActionTag)) return;
        t->stopAllActions();
        eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
            {eng::Repeat::create(eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f)}), 3),
             eng::DelayTime::create(2.0f)}));
        pulse->setTag(kPromptActionTag);
        t->runAction(pulse);
    }
    events_.record({.kind = BoardEventKind::PromptMatch});
}

void MatchThreeChessBoard::pausePromptMatch() {
    turn_.lastInputMs = eng::Director::getInstance()->getTotalTime() * 1000.0;
    for (const MapLocation& l : turn_.prompt) {
        T* t = tileAt(l);
        if (!t) continue;
        t->stopActionByTag(kPromptActionTag);
        t->setScale(1.0f);
    }
}

void MatchThreeChessBoard::cancelPromptMatch() {
    pausePromptMatch();
    turn_.prompt.clear();
}

}  // namespace larder
