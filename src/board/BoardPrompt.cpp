// The hint: the search for a possible move, and its showing after the
// player has hesitated.
#include <algorithm>

#include "board/BoardTurn.h"
#include "board/MatchThreeChessBoard.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
using Board = MatchThreeChessBoard;
// Picks a move to suggest and makes its tiles pulse once the player has been idle long enough.
// searchPromptMatch keeps the cells in state_.prompt, updateCheckPrompt measures the time since
// state_.lastInputMs, and promptMatch starts the pulse. pausePromptMatch stops it but keeps the
// cells, while cancelPromptMatch forgets them too.
constexpr int kPromptActionTag = 2;
constexpr double kPromptDelayMs = 6000;
}  // namespace

void BoardTurn::searchPromptMatch() {
    b_.events_.record({.kind = BoardEventKind::SearchPromptMatch});
    // The search swaps tiles in its grid while testing, so it gets a copy and the live cells stay
    // untouched.
    Board::Grid copy = b_.grid_.cells();
    // Heroes come with their own layer; with one active, its colour would
    // be preferred here.
    state_.prompt = b_.matching_.searchPrompt(copy, [this](int n) { return b_.random_->randomIndex(n); });
}

void BoardTurn::updateCheckPrompt(float) {
    if (b_.guideLock_ || b_.moving_ || state_.prompt.empty()) return;
    const double now = eng::Director::getInstance()->getTotalTime() * 1000.0;
    // Both times are in milliseconds: after input at 10000 the hint starts at 16000 at the
    // earliest.
    if (now - state_.lastInputMs < kPromptDelayMs) return;
    promptMatch();
}

void BoardTurn::promptMatch() {
    for (const MapLocation& l : state_.prompt) {
        T* t = b_.tileAt(l);
        if (!t || t->isLocked()) continue;
        // A tile that already pulses means the hint is running; going on would restart the pulse
        // at each update.
        if (t->getActionByTag(kPromptActionTag)) return;
        t->stopAllActions();
        eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
            {eng::Repeat::create(eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f)}), 3),
             eng::DelayTime::create(2.0f)}));
        pulse->setTag(kPromptActionTag);
        t->runAction(pulse);
    }
    b_.events_.record({.kind = BoardEventKind::PromptMatch});
}

void BoardTurn::pausePromptMatch() {
    state_.lastInputMs = eng::Director::getInstance()->getTotalTime() * 1000.0;
    for (const MapLocation& l : state_.prompt) {
        T* t = b_.tileAt(l);
        if (!t) continue;
        t->stopActionByTag(kPromptActionTag);
        // A pulse stopped halfway would leave the tile at a size between 1.0 and 1.2.
        t->setScale(1.0f);
    }
}

void BoardTurn::cancelPromptMatch() {
    pausePromptMatch();
    state_.prompt.clear();
}

}  // namespace larder
