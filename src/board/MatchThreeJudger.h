#pragma once
// A judge beside the board: a skeleton that enters at the start, idles, and
// shows its satisfaction once per round when its goal advances. Without its
// skeleton file the judge keeps its state and plays nothing.
#include <string>

#include "engine/core/Node.h"

namespace eng {
class SkeletonAnimation;
}

namespace larder {

class MatchThreeJudger : public eng::Node {
public:
    static constexpr float kScale = 0.4f;

    // Without `drawn` (a board that is not drawn) the judge wears no skeleton.
    static MatchThreeJudger* create(int judgeId, bool drawn = true);
    using eng::Node::init;
    bool init(int judgeId, bool drawn);

    // The skeleton file a judge id wears ("pw_<id>.skel"); judge 6 has none
    // of its own and wears judge 4's.
    static std::string skeletonFile(int judgeId);
    static std::string atlasFile(int judgeId);

    // Shown: "ruchang" once, then "daiji" looping.
    void playGameStart();
    // "manyi" once, then "daiji" looping; false (nothing played) when the
    // judge already reacted in `round` or is celebrating.
    bool playCollect(int round);
    // "shengli_1" once, then "shengli_2" looping; the judge reacts to nothing more.
    void playCelebrate();
    // Records the round of a reaction; only a later round succeeds.
    bool setPlayRound(int round);

    int getIndex() const { return index_; }
    int getPlayRound() const { return playRound_; }
    bool isCelebrating() const { return celebrating_; }
    bool isStarted() const { return started_; }
    eng::SkeletonAnimation* getAnimation() const { return animation_; }

    MatchThreeJudger() = default;

private:
    void play(const std::string& once, const std::string& then);

    eng::SkeletonAnimation* animation_ = nullptr;
    int index_ = 0;
    int playRound_ = -1;
    bool celebrating_ = false;
    bool started_ = false;
};

}  // namespace larder
