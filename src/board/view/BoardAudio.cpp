// The board's sounds: played by number through the game's audio player and
// recorded among the board's events.
#include <fmt/format.h>

#include "app/GameAudioPlayer.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "engine/core/Director.h"

namespace larder {

void MatchThreeChessBoard::playEffect(int id) {
    events_.record({.kind = BoardEventKind::PlayEffect, .value = id});
    // The audio player and engine serve the game's main thread; boards that
    // tools play on worker threads stay silent rather than share them.
    if (eng::Director::getInstance() != eng::Director::getMainInstance()) return;
    // A board nobody sees is a tool's game: nobody hears it either, and
    // fetching each sound's bytes would cost more than the turn itself.
    if (!shown_) return;
    GameAudioPlayer::getInstance()->playSFX(id);
}

void MatchThreeChessBoard::playCollectAudio(int kind) {
    switch (kind) {
        case ClearIce: playEffect(sound::kClearIce); return;
        case CollectTofu: playEffect(sound::kCollectTofu); return;
        case CollectShrimp: playEffect(sound::kCollectShrimp); return;
        default: break;
    }
    if (kind >= CollectBlue && kind <= CollectBrown) playEffect(rule_ && rule_->isNiceTarget(kind) ? sound::kCollectNiceColour : sound::kCollectColour);
}

}  // namespace larder
