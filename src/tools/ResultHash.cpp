/*
 * Builds one text from a board, its cells row by row and then its totals, and returns the MD5 hex
 * of that text. Order, separators and fields are all part of the digest, so changing one of them
 * makes new digests differ from stored ones.
 */
#include "tools/ResultHash.h"

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "util/Md5.h"

namespace larder {

std::string resultHash(const MatchThreeChessBoard& board) {
    std::string text;
    text.reserve(2048);
    for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
        for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x) {
            const MapLocation l{x, y};
            if (!board.isValidLocation(l)) {
                // A cell outside the board and a valid cell without a tile get different marks, so
                // boards of different shape do not look alike.
                text += ".;";
                continue;
            }
            const MatchThreeTile* t = board.tileAt(l);
            if (!t) {
                text += "_;";
                continue;
            }
            text += fmt::format("{}/{}/{}/{}/{};", static_cast<int>(t->getTileType()), static_cast<int>(t->getTileColor()),
                                t->getTileLevel(), t->getLockLevel(), t->getCrabLevel());
        }
    const MatchThreeRule* rule = board.getRule();
    // A board without a rule counts as score 0 and adds no goals.
    text += fmt::format("|score {}", rule ? rule->getScore() : 0);
    if (rule)
        for (const RuleInfo& r : rule->getRules()) text += fmt::format("|goal {} {} {}", r.type, r.number, r.fire);
    const LevelOutcome& o = board.getOutcome();
    text += fmt::format("|steps {}|end {} {} {} {}", board.getSteps(), o.ended, o.won, o.stars, o.reason);
    return md5Hex(text);
}

}  // namespace larder
