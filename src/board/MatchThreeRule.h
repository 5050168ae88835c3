#pragma once
// The goals of the current level, counted down as tiles go, and the score.
#include <string>
#include <vector>

#include "board/LevelRecord.h"
#include "data/TableId.h"
#include "engine/core/Node.h"

namespace larder {

class MatchThreeChessBoard;

enum RuleType : int {
    CollectPepper = 0,
    ClearIce = 1,
    ClearOil = 2,
    ClearWater = 3,
    CollectTofu = 4,
    ClearBamboo = 5,
    CollectShrimp = 6,
    CollectStockpot = 7,
    ClearWooden = 8,
    EliminateLinear = 9,
    EliminateSquare = 10,
    EliminateLightning = 11,
    CollectBlue = 12,
    CollectYellow = 13,
    CollectRed = 14,
    CollectPurple = 15,
    CollectGreen = 16,
    CollectBrown = 17,
};

struct RuleInfo {
    int type = 0;
    int number = 0;
    bool fire = false;  // counts only tiles removed on burning cells
};

class MatchThreeRule : public eng::Node {
public:
    static constexpr int kGoalDisplayTable = table::kGoalDisplay;

    static MatchThreeRule* create(const LevelRecord& record, MatchThreeChessBoard* board);
    using eng::Node::init;
    bool init(const LevelRecord& record, MatchThreeChessBoard* board);

    const std::vector<RuleInfo>& getRules() const { return rules_; }
    int getTargetIndex(int kind) const;
    int getNumber(int kind) const;
    void setNumber(int kind, int number);
    // The goal an eliminated tile counts for, or -1.
    int getRuleType(int tileType, int colour) const;

    bool decrease(int kind);
    bool decrease(int tileType, int colour) { return decrease(getRuleType(tileType, colour)); }
    bool isComplete() const;
    bool isCompleteTarget(int tileType, int colour) const;
    bool isNiceTarget(int kind) const { return kind >= CollectBlue && kind <= CollectBrown && fireGoals_; }
    // The first goal of the kind with anything left is a fire goal.
    bool isNextFireGoal(int kind) const;
    bool hasFireGoals() const { return fireGoals_; }
    bool needCollectTofu() const { return getTargetIndex(CollectTofu) >= 0; }

    void addScore(int points) { score_ += points; }
    int getScore() const { return score_; }
    int getTargetScore() const { return targetScore_; }

    void storage();
    void restore(bool apply);

    // Goal display table texts for a kind ("" when the table or row is missing).
    std::string getRuleImage(int kind) const;
    std::string getRuleAnim(int kind) const;
    std::string getRuleAnimSkin(int kind) const;

    MatchThreeRule() = default;

private:
    std::string displayText(int kind, int plainColumn, int fireColumn) const;

    std::vector<RuleInfo> rules_;
    std::vector<RuleInfo> storedRules_;
    int storedScore_ = 0;
    int score_ = 0;
    int targetScore_ = 0;
    bool fireGoals_ = false;
    MatchThreeChessBoard* board_ = nullptr;
};

}  // namespace larder
