#pragma once
// What the end of a level writes into the player's profile: a win stores
// the stars and the best score, unlocks the next level, pays the level's
// coins (and 5 tickets and a step of its daily mission for a first
// three-star win); a defeat counts one more
// failure of the level for the play day. Both save the profile at once.
#include <cstdint>

namespace larder {

// The profile after a win, for the result screen and the level map.
struct VictoryRecord {
    int previousBest = 0;
    int previousStars = 0;
    int coins = 0;              // coins paid (the level's reward)
    bool ticketReward = false;  // the first three-star win's 5 tickets (and its mission)
    int stageEnterMode = 0;     // how the map is to be entered: 6 first win, 3 again
    bool saved = false;
};

class LevelEnd {
public:
    static constexpr int kTicketReward = 5;
    static constexpr int kPerfectStars = 3;
    static constexpr int kCoinItem = 5;
    static constexpr int kCoinRewardColumn = 47;
    static constexpr int kStageEnterFirstWin = 6;
    static constexpr int kStageEnterWinAgain = 3;
    static constexpr int kStageEnterLost = 4;

    // The win of levelId (sp: of the special stage) with stars and score;
    // coinReward is the level's coin reward (negative counts as none).
    static VictoryRecord storeVictory(int levelId, bool sp, int stars, int score, std::int64_t coinReward);
    // One more failure of the level with this real id on the current play
    // day (the count starts again on a new day); true when saved.
    static bool storeDefeat(int realLevelId);
};

}  // namespace larder
