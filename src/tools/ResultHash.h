#pragma once
// A digest that identifies how a game ended: the final grid (every cell's
// kind and tile), the score, the goals left, the steps left and the outcome.
// Two games that end alike have the same digest.
#include <string>

namespace larder {

class MatchThreeChessBoard;

std::string resultHash(const MatchThreeChessBoard& board);

}  // namespace larder
