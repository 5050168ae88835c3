#pragma once
// The level's goals beside the rule that counts them: the stars the score
// has earned, and the judges, one per goal, each reacting once per round
// when its goal advances. The judges keep their state on a board that is
// not drawn; they wear their skeletons only on one that is.
#include <vector>

#include "board/MatchThreeJudger.h"
#include "engine/core/Ref.h"

namespace larder {

class MatchThreeChessBoard;

class BoardGoals {
public:
    explicit BoardGoals(MatchThreeChessBoard& board) : b_(board) {}

    // The record's judges (columns 42..44), each in its place of the layout
    // "cai_pan_wei_zhi_<count>_<k>" when the layout has it.
    void initJudger();
    void playGameStart();
    // The goal advanced in the board's round: its judge reacts, once a round.
    void playCollect(int goalIndex);
    MatchThreeJudger* getJudge(int goalIndex) const;
    const std::vector<int>& getJudgeIds() const { return judgeIds_; }
    // How many times each judge reacted, in goal order.
    const std::vector<int>& getJudgeReactions() const { return judgeReactions_; }

    int getStarCount() const;
    // 3, or 4 on levels with a fourth star once the player holds one there.
    int getStarBoxCount() const;
    // Hands the victory sequence the world positions of the layout's
    // "star_pos_<count>_<k>" markers.
    static void setWinStarPosition(eng::Node* node, int count);

private:
    MatchThreeChessBoard& b_;
    std::vector<int> judgeIds_;
    std::vector<int> judgeReactions_;
    // In goal order: judge k reacts to goal k. Held here too, since a judge
    // without a place in the layout is in no tree.
    std::vector<eng::RefPtr<MatchThreeJudger>> judges_;
};

}  // namespace larder
