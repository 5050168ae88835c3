// The heroes themselves (their skills, energy and the freeze) are not built
// yet: each entry point records its call in the board's hooks.
#include "board/heroes/BoardHeroes.h"

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"

namespace larder {

void BoardHeroes::initActors() { board_.hooks().call("initActor"); }

void BoardHeroes::startActors() { board_.hooks().call("startActors"); }

int BoardHeroes::activate(int colour) {
    int& active = board_.turnState().activeColor;
    if (colour != 0 && colour == active) {
        active = 0;
        return colour;
    }
    board_.hooks().call(fmt::format("nonactiveActor {}", active));
    board_.hooks().call(fmt::format("activeActor {}", colour));
    active = colour;
    return 0;
}

void BoardHeroes::castPassiveSkill(int colour) {
    board_.hooks().call(fmt::format("actorCastPassiveSkill {}", colour));
}

void BoardHeroes::collectEnergy(const eng::Vec2&, int colour, bool) {
    board_.hooks().call(fmt::format("collectEnergy {}", colour));
}

void BoardHeroes::checkFreeze() { board_.hooks().call("checkFreeze"); }

void BoardHeroes::unfreezeOneRound() { board_.hooks().call("unfreezeOneRound"); }

}  // namespace larder
