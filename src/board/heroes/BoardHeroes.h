#pragma once
// The heroes beside the board. Up to four stand there, one per colour
// (index 0 red, 1 blue, 2 yellow, 3 purple); a hero takes part when the
// level record's field for its index is above 0. Every removed tile of a
// hero's colour sends it one energy ball; a full hero can be tapped for its
// active skill (BoardSkills). A hero whose colour the player matches two
// moves in a row casts its passive skill at the end of the second move's
// turn. The active colour (0 for none) is kept in the turn state.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "board/MapLocation.h"
#include "board/heroes/BoardBoosters.h"
#include "board/heroes/BoardSkills.h"
#include "board/heroes/BoardSnapshot.h"
#include "engine/core/Geometry.h"

namespace eng {
class Node;
class Ref;
}

namespace larder {

class MatchThreeChessBoard;
class MatchThreeActor;
class ProcessBar;

class BoardHeroes {
public:
    static constexpr int kHeroes = 4;
    // The level record's columns of hero indices 0..3.
    static constexpr int kRecordColumn = 7;
    // The action that holds the turn while a passive skill is being cast.
    static constexpr int kPassiveWaitId = 2;
    // How far a full hero rises, and in what time.
    static constexpr float kFullRise = 30.0f;
    static constexpr float kRiseTime = 0.2f;

    explicit BoardHeroes(MatchThreeChessBoard& board);
    ~BoardHeroes();
    BoardHeroes(const BoardHeroes&) = delete;
    BoardHeroes& operator=(const BoardHeroes&) = delete;

    // ---- colours ----
    // -1 outside 1..4 / 0..3.
    static int getActorIndexByColor(int colour);
    static int getColorByActor(int index);
    MatchThreeActor* getActor(int colour) const;
    MatchThreeActor* actorAt(int index) const;
    bool hasActor(int colour) const { return getActor(colour) != nullptr; }
    bool anyActor() const;

    // ---- the level's start ----
    // The level's heroes are made (after the screen, before the judges).
    void initActors();
    // The hero panel of the game screen: buttons, tips, bars.
    void initActorUI();
    // The opening is over: the heroes walk in.
    void startActors();

    // ---- moves ----
    // The player's swap made a group of `colour` (0 for none): returns the
    // colour whose passive skill the turn casts (the colour when its hero
    // was already active, else 0), and moves the heroes' moods.
    int activate(int colour);
    void activeActor(int colour);
    void nonactiveActor(int colour);

    // ---- energy ----
    // A removed tile of `colour` at `point` (board space) sends a ball to
    // its hero; one energy arrives with it.
    void collectEnergy(const eng::Vec2& point, int colour, bool fast);
    void addEnergy(int index, int amount);
    bool isEnoughEnergy(int index) const;
    // Spends the hero's full bar (true); on the skill level the cast is
    // free and the bar stays full.
    bool useEnergy(int index);
    // Balls in the air.
    int getBallsInAir() const { return ballsInAir_; }
    void updateActorUI();
    void refreshActorUI();
    void playActorTip(int index);
    // The hero stands at its place, raised while full.
    void placeActor(int index);

    // ---- passive skills ----
    void castPassiveSkill(int colour);
    // The cast has reached its moment: the targets are drawn and hit.
    void releasePassiveSkill(int colour);
    int getPassiveCasts() const { return passiveCasts_; }

    // ---- active skills ----
    // A tap on a hero's skill button; the hero is the last character of
    // the button's name ('1'..'4').
    void actorButtonCallback(eng::Ref* sender);
    // The same for a hero index (the bot and tests tap through it).
    void castActiveSkill(int index);
    // The hero index a button name names; -1 when it names none.
    static int indexFromButtonName(const std::string& name);

    // ---- freeze (BoardSkills) ----
    void checkFreeze() { skills_.checkFreeze(); }
    void unfreezeOneRound() { skills_.unfreezeOneRound(); }
    bool isFrozen() const { return skills_.isFrozen(); }

    BoardSkills& skills() { return skills_; }
    const BoardSkills& skills() const { return skills_; }
    BoardSnapshot& snapshot() { return snapshot_; }
    const BoardSnapshot& snapshot() const { return snapshot_; }
    BoardBoosters& boosters() { return boosters_; }

    eng::Node* getActorButton(int index) const;
    eng::Node* getActorTipLabel(int index) const;
    ProcessBar* getActorProcessBar(int index) const { return valid(index) ? bars_[index] : nullptr; }
    const eng::Vec2& getBasePosition(int index) const { return base_[static_cast<std::size_t>(index)]; }
    const eng::Vec2& getEnergyTarget(int index) const { return target_[static_cast<std::size_t>(index)]; }

private:
    static bool valid(int index) { return index >= 0 && index < kHeroes; }
    void showActors();
    void playSound(int id);

    MatchThreeChessBoard& board_;
    std::array<MatchThreeActor*, kHeroes> actors_{};
    std::array<ProcessBar*, kHeroes> bars_{};
    std::array<eng::Vec2, kHeroes> base_{};
    std::array<eng::Vec2, kHeroes> target_{};
    int ballsInAir_ = 0;
    int ballSerial_ = 0;
    int passiveCasts_ = 0;
    BoardSkills skills_;
    BoardSnapshot snapshot_;
    BoardBoosters boosters_;
};

}  // namespace larder
