/*
 * Turns a level record into a list of goals, counts them down and reports to the board when one
 * advances or the whole list is done. A removed tile is mapped to a goal kind by getRuleType, and
 * decrease takes one off the first entry of that kind with something left. A colour can have two
 * entries, a plain one and a fire one, so lookups by kind and lookups by remaining number can land
 * on different entries. The list and score can be snapshotted with storage and put back with
 * restore.
 */
#include "board/MatchThreeRule.h"

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeTile.h"
#include "data/DBCManage.h"

namespace larder {

MatchThreeRule* MatchThreeRule::create(const LevelRecord& record, MatchThreeChessBoard* board) {
    return eng::createAndInit<MatchThreeRule>(record, board);
}

bool MatchThreeRule::init(const LevelRecord& record, MatchThreeChessBoard* board) {
    if (!eng::Node::init()) return false;
    board_ = board;
    score_ = 0;
    targetScore_ = static_cast<int>(record.column(LevelRecord::kTargetScoreColumn));
    rules_.clear();
    fireGoals_ = false;
    // Goal kinds in display order, with the column holding each one's number.
    static constexpr int kOrder[][2] = {{2, 19}, {0, 23}, {1, 29}, {3, 20}, {5, 21},  {4, 24},
                                        {8, 28}, {7, 18}, {6, 22}, {9, 25}, {10, 26}, {11, 27}};
    // Only columns that are set become goals, so an entry's index depends on the level. That index
    // is what getTargetIndex returns and what the board gets for the judge.
    for (const auto& [kind, col] : kOrder)
        if (record.isSet(col)) rules_.push_back({kind, static_cast<int>(record.column(col))});
    // Colour goals read two runs of six columns. For i = 2 the kind is 14, its plain number comes
    // from column 32 and its fire number from column 38. The plain entry is pushed first, so
    // decrease uses it up before the fire entry.
    for (int i = 0; i < 6; ++i) {
        const int kind = CollectBlue + i;
        if (record.isSet(30 + i)) rules_.push_back({kind, static_cast<int>(record.column(30 + i))});
        if (record.isSet(36 + i)) {
            rules_.push_back({kind, static_cast<int>(record.column(36 + i)), true});
            fireGoals_ = true;
        }
    }
    // Takes a first snapshot, so a restore before any later storage returns to the level's start.
    storage();
    return true;
}

// Finds the first entry of the kind, finished or not. With a plain and a fire goal of one colour,
// getNumber and setNumber therefore work on the plain one.
int MatchThreeRule::getTargetIndex(int kind) const {
    for (std::size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].type == kind) return static_cast<int>(i);
    return -1;
}

int MatchThreeRule::getNumber(int kind) const {
    const int i = getTargetIndex(kind);
    return i < 0 ? 0 : rules_[static_cast<std::size_t>(i)].number;
}

void MatchThreeRule::setNumber(int kind, int number) {
    const int i = getTargetIndex(kind);
    if (i >= 0) rules_[static_cast<std::size_t>(i)].number = number;
}

// Some kinds are returned even if the level has no such goal; decrease then finds no entry and
// returns false. A colour outside 1 to 6 on an ordinary tile gives -1.
int MatchThreeRule::getRuleType(int tileType, int colour) const {
    auto ifListed = [this](int kind) { return getTargetIndex(kind) >= 0 ? kind : -1; };
    switch (tileType) {
        case MatchThreeTile::Ordinary: return colour >= 1 && colour <= 6 ? 11 + colour : -1;
        case MatchThreeTile::Horizontal:
        case MatchThreeTile::Vertical: return ifListed(EliminateLinear);
        case MatchThreeTile::Square: return ifListed(EliminateSquare);
        case MatchThreeTile::Lightning: return ifListed(EliminateLightning);
        case MatchThreeTile::Wooden: return ClearWooden;
        case MatchThreeTile::Pepper: return CollectPepper;
        case MatchThreeTile::Tofu: return CollectTofu;
        case MatchThreeTile::Shrimp: return CollectShrimp;
        case MatchThreeTile::Bamboo: return ClearBamboo;
        case MatchThreeTile::Water: return ClearWater;
        case MatchThreeTile::Stockpot: return CollectStockpot;
        default: return -1;
    }
}

bool MatchThreeRule::decrease(int kind) {
    if (kind < 0) return false;
    for (RuleInfo& r : rules_) {
        if (r.type != kind || r.number <= 0) continue;
        --r.number;
        if (board_) {
            // The completion flag is set before the judge is told, so the board already knows
            // whether this was the last goal. Plain and fire entries of one colour report the same
            // index here.
            board_->setComplete(isComplete());
            board_->juderPlayCollect(getTargetIndex(kind));
        }
        return true;
    }
    return false;
}

bool MatchThreeRule::isNextFireGoal(int kind) const {
    for (const RuleInfo& r : rules_)
        if (r.type == kind && r.number > 0) return r.fire;
    return false;
}

bool MatchThreeRule::isComplete() const {
    for (const RuleInfo& r : rules_)
        if (r.number > 0) return false;
    return true;
}

// A kind the level does not ask for, -1 included, counts as complete because no entry matches it.
bool MatchThreeRule::isCompleteTarget(int tileType, int colour) const {
    const int kind = getRuleType(tileType, colour);
    for (const RuleInfo& r : rules_)
        if (r.type == kind && r.number > 0) return false;
    return true;
}

void MatchThreeRule::storage() {
    storedRules_ = rules_;
    storedScore_ = score_;
}

void MatchThreeRule::restore(bool apply) {
    if (!apply) return;
    rules_ = storedRules_;
    score_ = storedScore_;
    // The flag is worked out again from the restored numbers, since the goals may have been
    // finished after the snapshot.
    if (board_) board_->setComplete(isComplete());
}

std::string MatchThreeRule::displayText(int kind, int plainColumn, int fireColumn) const {
    DBC* table = DBCManage::getInstance()->getDataBase(kGoalDisplayTable);
    if (!table) return "";
    const DBC::DBC_FIELD* row = table->search(kind);
    if (!row) return "";
    // One fire goal in the level switches every kind to the fire column, not just the kind that
    // burns.
    const int column = fireGoals_ ? fireColumn : plainColumn;
    if (column >= table->getColumnCount()) return "";
    if (table->getColumnType(column) == DBC::kTypeString) {
        const char* s = row[column].toString();
        return s ? s : "";
    }
    return std::to_string(row[column].toInt64());
}

std::string MatchThreeRule::getRuleImage(int kind) const { return displayText(kind, 1, 2); }
std::string MatchThreeRule::getRuleAnim(int kind) const { return displayText(kind, 3, 5); }
std::string MatchThreeRule::getRuleAnimSkin(int kind) const { return displayText(kind, 4, 6); }

}  // namespace larder
