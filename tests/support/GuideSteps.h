#pragma once
// A level's tutorial guide played through as a player follows it, for the
// tests of a guided level that are about something else: the guide's
// forced swaps dragged, its tap steps tapped, the skill level's guided cast,
// and between two steps the first legal move (the next step shows at the
// end of a move). Touches go to the running director's dispatcher.
#include <vector>

#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "board/view/BoardGuide.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "tools/BotPlayer.h"
#include "tools/GuidePlayer.h"

namespace guide_steps {

constexpr int kTouchId = 9;

inline void touch(eng::EventTouch::Code code, const eng::Vec2& at) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, kTouchId, at);
}

// `step` runs one frame. True once the guide is over and the board waits
// for input (or the level has ended), within `limit` frames.
template <class Step>
bool playThroughGuide(larder::MatchThreeChessBoard& board, Step step, int limit = 64 * 120) {
    auto idle = [&] { return !board.isMoving() && board.getActionList()->isEmpty(); };
    for (int frame = 0; frame < limit; ++frame) {
        if (board.getOutcome().ended) return true;
        if (!board.guide().isRunning() && idle()) return true;
        const larder::GuideRequest r = larder::guideRequest(board);
        if (r.kind == larder::GuideRequest::Swap) {
            const eng::Vec2 from = board.worldPositionForMapLoction(r.from);
            const eng::Vec2 to = board.worldPositionForMapLoction(r.to);
            touch(eng::EventTouch::Code::Began, from);
            step();
            touch(eng::EventTouch::Code::Moved, (from + to) * 0.5f);
            step();
            touch(eng::EventTouch::Code::Ended, to);
        } else if (r.kind == larder::GuideRequest::Tap) {
            touch(eng::EventTouch::Code::Began, r.point);
            step();
            touch(eng::EventTouch::Code::Ended, r.point);
        } else if (r.kind == larder::GuideRequest::None && board.guide().isRunning() && idle()) {
            const std::vector<larder::BotMove> moves = larder::findLegalMoves(board);
            if (moves.empty()) return false;
            const eng::Vec2 from = board.worldPositionForMapLoction(moves.front().from);
            const eng::Vec2 to = board.worldPositionForMapLoction(moves.front().to);
            touch(eng::EventTouch::Code::Began, from);
            step();
            touch(eng::EventTouch::Code::Moved, (from + to) * 0.5f);
            step();
            touch(eng::EventTouch::Code::Ended, to);
        }
        step();
    }
    return false;
}

}  // namespace guide_steps
