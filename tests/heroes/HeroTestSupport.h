#pragma once
// A level with heroes: the hero table (small maximum energies so that a
// test fills a bar quickly) and a level record whose hero fields are set.
#include "../board/ControllerTestSupport.h"
#include "board/heroes/BoardHeroes.h"
#include "board/heroes/MatchThreeActor.h"

namespace board_test {

using larder::BoardHeroes;
using larder::MatchThreeActor;

constexpr int kMaxEnergy = 5;

// The pattern board with one move (the centre, colour 1, to the right), so
// that the start does not shuffle it.
inline std::vector<std::string> oneMove() { return with(pattern(), {{4, 4}, {6, 4}, {7, 4}}, '1'); }

class HeroFixture : public ControllerFixture {
protected:
    // Writes the catalogue and the hero table; `max` is every hero's maximum.
    void heroTable(int max = kMaxEnergy) {
        table("all.dbc", "id:integer,file:string\n5,actor.dbc\n");
        std::string rows = "id:integer,skeleton:string,atlas:string,max_energy:integer\n";
        for (int i = 0; i < 4; ++i) rows += std::to_string(i) + ",none.skel,none.atlas," + std::to_string(max) + "\n";
        table("actor.dbc", rows);
        larder::DBCManage::getInstance()->openAllDBC("all.dbc");
    }
    // A record with the heroes of the given indices.
    static larder::LevelRecord heroRecord(std::vector<int> heroes = {0, 1, 2, 3}, int steps = 20) {
        larder::LevelRecord r = goalRecord(60, steps);
        for (int i : heroes) r.set(BoardHeroes::kRecordColumn + i, 1);
        return r;
    }
    MatchThreeController* makeHeroLevel(const std::vector<std::string>& rows, larder::LevelRecord r = heroRecord(),
                                        int max = kMaxEnergy) {
        heroTable(max);
        return makeController(rows, std::move(r));
    }
    BoardHeroes& heroes() { return board->heroes(); }
    MatchThreeActor* hero(int index) { return board->heroes().actorAt(index); }
    void fill(int index) {
        if (MatchThreeActor* a = hero(index)) heroes().addEnergy(index, a->getMaxEnergy());
    }
    int countType(int type) const {
        int n = 0;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (const T* t = board->tileAt({x, y}); t && t->getTileType() == type) ++n;
        return n;
    }
    // Waits until no energy ball is in the air (bounded).
    void waitBalls(int maxFrames = 400) {
        for (int i = 0; i < maxFrames && heroes().getBallsInAir() > 0; ++i) step();
    }
};

}  // namespace board_test
