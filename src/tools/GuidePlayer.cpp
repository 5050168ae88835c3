/*
 * Translates the state of the board's tutorial guide into the one thing a player should do now:
 * nothing, wait, swap or tap. It only reads the board, and the caller carries out the touch.
 */
#include "tools/GuidePlayer.h"

#include "board/MatchThreeChessBoard.h"
#include "board/heroes/BoardHeroes.h"
#include "board/view/BoardGuide.h"
#include "engine/core/Node.h"

namespace larder {

namespace {

// The red hero's skill button, whose skill the skill level teaches.
constexpr int kGuidedHero = 0;

eng::Vec2 worldCentre(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

}  // namespace

GuideRequest guideRequest(const MatchThreeChessBoard& board) {
    GuideRequest r;
    const BoardGuide& guide = board.guide();
    if (!guide.isRunning() || board.isComplete()) return r;
    // Comes before the isMoving() test, because the board stays busy until this cell is chosen and
    // the bot would otherwise wait forever.
    if (guide.getSkillCell() != MapLocation::NullLocation) {
        r.kind = GuideRequest::Tap;
        r.point = board.worldPositionForMapLoction(guide.getSkillCell());
        return r;
    }
    if (!guide.isStepShown()) return r;
    // From here on a step is showing, so each early return means waiting rather than leaving the
    // caller free to move.
    r.kind = GuideRequest::Wait;
    if (board.isMoving()) return r;
    if (guide.getForcedA() != MapLocation::NullLocation && guide.getForcedB() != MapLocation::NullLocation) {
        if (!guide.isFingerShown()) return r;
        r.kind = GuideRequest::Swap;
        r.from = guide.getForcedA();
        r.to = guide.getForcedB();
    } else if (guide.getTapListener()) {
        r.kind = GuideRequest::Tap;
        // This step names no cell, so the tap goes to the middle of the board.
        r.point = board.worldPositionForMapLoction({MatchThreeChessBoard::kColumns / 2, MatchThreeChessBoard::kRows / 2});
    } else if (guide.waitsForSkill() && guide.isFingerShown()) {
        const eng::Node* button = board.heroes().getActorButton(kGuidedHero);
        if (!button || !button->isVisible()) return r;
        r.kind = GuideRequest::Tap;
        r.point = worldCentre(*button);
    }
    return r;
}

}  // namespace larder
