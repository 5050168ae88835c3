#pragma once
// A position of a bot game reached again on a fresh board. A board is not
// copied: the game is a function of its record, its seed and its moves, so
// a new board from the same record and seed with the same moves played the
// way the bot plays them (each as soon as the board takes input) is the
// position itself, with the game's own cascades, specials, elements and the
// very refills the game will deal.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/BotPlayer.h"

namespace larder {

// Drags the move and steps once, as the bot does.
void playBotMove(GameSession& session, const BotMove& move);

// Steps until the board takes input again, the level has ended or, with
// `stopAtComplete`, its goals are met (a sure win), or `frameBound` passed.
void settleBoard(GameSession& session, std::uint64_t frameBound, bool stopAtComplete);

// Starts `session` on `config` and plays `moves`, leaving the board as the
// last move's first frame left it (settleBoard to go on). False when the
// game did not start (*error says why), or ended or passed the bound
// before every move was played.
bool replayPosition(GameSession& session, const GameConfig& config, const std::vector<BotMove>& moves,
                    std::uint64_t frameBound, std::string* error);

}  // namespace larder
