// Each entry point records its event; the heroes' own work (skills, energy,
// the freeze) joins them here.
#include "board/heroes/BoardHeroes.h"

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"

namespace larder {

void BoardHeroes::initActors() { board_.events().record({.kind = BoardEventKind::InitActor}); }

void BoardHeroes::startActors() { board_.events().record({.kind = BoardEventKind::StartActors}); }

int BoardHeroes::activate(int colour) {
    int& active = board_.turnState().activeColor;
    if (colour != 0 && colour == active) {
        active = 0;
        return colour;
    }
    board_.events().record({.kind = BoardEventKind::NonactiveActor, .value = active});
    board_.events().record({.kind = BoardEventKind::ActiveActor, .value = colour});
    active = colour;
    return 0;
}

void BoardHeroes::castPassiveSkill(int colour) {
    board_.events().record({.kind = BoardEventKind::ActorCastPassiveSkill, .value = colour});
}

void BoardHeroes::collectEnergy(const eng::Vec2&, int colour, bool) {
    board_.events().record({.kind = BoardEventKind::CollectEnergy, .value = colour});
}

void BoardHeroes::checkFreeze() { board_.events().record({.kind = BoardEventKind::CheckFreeze}); }

void BoardHeroes::unfreezeOneRound() { board_.events().record({.kind = BoardEventKind::UnfreezeOneRound}); }

}  // namespace larder
