#include "tools/SkillPlayer.h"

#include <algorithm>

#include "board/MatchThreeChessBoard.h"
#include "board/heroes/BoardHeroes.h"
#include "engine/core/Node.h"
#include "tools/BotPlayer.h"
#include "tools/GameSession.h"

namespace larder {

namespace {

// The middle of a node on the screen, where a finger taps it.
eng::Vec2 worldCentre(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

// The value of a swap that makes only a group of three.
constexpr int kPlainThree = 3;

bool worthCasting(const MatchThreeChessBoard& board, int hero) {
    const BoardSkills& skills = board.heroes().skills();
    switch (hero) {
        case 0: return true;
        case 1: return !skills.isFrozen() && !skills.isThawing();
        case 2: {
            const std::vector<BotMove> moves = findLegalMoves(board);
            return std::none_of(moves.begin(), moves.end(), [](const BotMove& m) { return m.value > kPlainThree; });
        }
        default: return false;
    }
}

}  // namespace

MapLocation SkillPlayer::crossCell(const MatchThreeChessBoard& board) {
    MapLocation best = MapLocation::NullLocation;
    int bestValue = -1;
    for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
        for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x) {
            if (!board.isValidLocation({x, y})) continue;
            int value = 0;
            for (const BoardSkills::skillItemStruct& item : board.heroes().skills().crossItems({x, y})) {
                const MatchThreeTile* t = board.tileAt(item.location);
                value += (t ? 1 : 0) + (t && t->isLocked() ? 2 : 0) + board.getIceLevel(item.location);
            }
            if (value > bestValue) {
                bestValue = value;
                best = {x, y};
            }
        }
    return best;
}

bool SkillPlayer::act(GameSession& session) {
    MatchThreeChessBoard* board = session.board();
    if (!board || board->isGuideLock()) return false;
    BoardHeroes& heroes = board->heroes();
    // The freeze first: it spares the very move the bot plays next.
    for (int hero : {1, 0, 2}) {
        if (refused_[hero] || !heroes.actorAt(hero) || !heroes.isEnoughEnergy(hero) || !worthCasting(*board, hero))
            continue;
        // No button to tap (a screen without its hero panel): no cast.
        const eng::Node* button = heroes.getActorButton(hero);
        if (!button || !button->isVisible()) continue;
        // A finger on the hero's skill button, as a player casts it.
        session.tap(worldCentre(*button));
        if (hero == 0 && heroes.skills().isChoosingCell())
            session.tap(board->worldPositionForMapLoction(crossCell(*board)));
        // A choice left open is put away with its cancel button, or the
        // board would wait for it for ever.
        if (heroes.skills().isChoosingCell())
            if (const eng::Node* cancel = heroes.skills().getCancelButton()) session.tap(worldCentre(*cancel));
        // Cast: its feature runs, or the bar was spent (a free cast keeps it full).
        if (heroes.skills().isCastSkilling() || !heroes.isEnoughEnergy(hero))
            ++casts_;
        else
            refused_[hero] = true;
        session.step();
        return true;
    }
    return false;
}

}  // namespace larder
