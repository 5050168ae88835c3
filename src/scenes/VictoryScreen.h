#pragma once
// What a won level shows once the board is done: a celebration over the
// board (the burst, 70 tiles thrown across and 50 raining down, the falling
// food particles), then the result card "Win.csb": the stars lighting one
// by one, the score counting up for a second, the coins and (for a first
// three-star win) the tickets it paid, the leaderboard, and the panda
// throwing tiles on each beat of its animation. Both buttons lead back to
// the map in the way the result asks (6 after a first win, 3 after another).
//
// Every thrown tile comes from the screen's own pool and goes back to it
// when it lands, so a panda that keeps throwing never runs the pool dry; a
// throw that finds fewer tiles waiting throws what there is.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "util/NodeFreeList.h"

namespace eng {
class Sprite;
class SkeletonAnimation;
}  // namespace eng

namespace larder {

struct LevelOutcome;

class VictoryScreen : public eng::Node {
public:
    static constexpr const char* kLayout = "Win.csb";
    static constexpr int kPoolSize = 91;
    static constexpr int kThrowCount = 30;
    static constexpr int kCelebrationAcross = 70;
    static constexpr int kCelebrationDown = 50;
    static constexpr float kCelebrationSeconds = 1.6f;
    static constexpr float kScoreSeconds = 1.0f;

    // outcome: the won level's result; starSlots: 3, or 4 on a level with a
    // fourth star; onLeave(stage-enter mode) goes to the map.
    static VictoryScreen* create(const LevelOutcome& outcome, int starSlots, std::function<void(int)> onLeave);
    bool init(const LevelOutcome& outcome, int starSlots, std::function<void(int)> onLeave);

    // The result card appears (after the celebration; at once when asked).
    void showCard();
    bool isCardShown() const { return cardShown_; }
    // Throws up to kThrowCount tiles from the panda; the number thrown.
    int throwVictoryTiles();
    // Leaves for the map (a button, or the back key); once.
    void leave();

    eng::Node* getLayout() const { return layout_; }
    NodeFreeList<eng::Sprite>* getTilePool() const { return pool_; }
    const std::string& getScoreText() const { return scoreText_; }
    int getStarsLit() const { return starsLit_; }
    int getStageEnterMode() const { return mode_; }

private:
    void celebrate();
    void buildCard();
    void lightStars();
    void updateScore(float elapsed);
    eng::Sprite* makeTile();

    std::function<void(int)> onLeave_;
    eng::Node* layout_ = nullptr;
    eng::Node* celebration_ = nullptr;
    NodeFreeList<eng::Sprite>* pool_ = nullptr;
    NodeFreeList<eng::Sprite>* celebrationPool_ = nullptr;
    int stars_ = 0;
    int slots_ = 3;
    int score_ = 0;
    int coins_ = 0;
    bool tickets_ = false;
    int mode_ = 0;
    int starsLit_ = 0;
    float scoreElapsed_ = 0;
    std::string scoreText_;
    bool cardShown_ = false;
    bool leaving_ = false;
};

}  // namespace larder
