/*
 * Rebuilds a position by alternating settleBoard, which steps until a move can be made, with
 * playBotMove, which makes it.
 */
#include "tools/PositionReplay.h"

#include "board/MatchThreeChessBoard.h"

namespace larder {

void playBotMove(GameSession& session, const BotMove& move) {
    session.swapByDrag(move.from, move.to);
    session.step();
}

void settleBoard(GameSession& session, std::uint64_t frameBound, bool stopAtComplete) {
    // The bound is compared with the session's own frame count, not with the steps taken in this
    // call.
    while (!session.acceptsInput() && !session.isOver() && session.frame() < frameBound) {
        if (stopAtComplete && session.board()->isComplete()) return;
        session.step();
    }
}

bool replayPosition(GameSession& session, const GameConfig& config, const std::vector<BotMove>& moves,
                    std::uint64_t frameBound, std::string* error) {
    if (!session.start(config, error)) return false;
    for (const BotMove& m : moves) {
        settleBoard(session, frameBound, false);
        // Returns without writing *error, unlike a failed start.
        if (session.isOver() || session.frame() >= frameBound) return false;
        playBotMove(session, m);
    }
    return true;
}

}  // namespace larder
