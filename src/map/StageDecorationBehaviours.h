#pragma once
// The decorations that do more than loop: idle animations broken now and
// then by a random one, the snowman, the pandas (one eats, one fishes and
// now and then catches the player a ticket, one sleeps in a bubble), the
// frog, the butterfly that flies off when touched, and the special stage's
// signs and lanterns. Random numbers come from the engine's generator.
#include <string>

namespace eng {
class Node;
class SkeletonAnimation;
}  // namespace eng

namespace larder {

class StageBase;

namespace decorations {

// Loops `idle`; after a random 4 to 8 loops one of a or b (a fair coin)
// plays once, then the idle loops again, with a new count.
void setRandomAnimation(eng::SkeletonAnimation* animation, const std::string& idle, const std::string& a,
                        const std::string& b);
inline void setRandomAnimation(eng::SkeletonAnimation* animation, const std::string& idle, const std::string& a) {
    setRandomAnimation(animation, idle, a, a);
}

// The fishing panda's odds: one in N for a player who caught `count`
// tickets today (N = count x 10 + 5, at most 100).
int fishOdds(int count);

// Gives a skeleton decoration its behaviour by its name (the animation of
// its row, or its own file's name); false when it has none and just loops.
// `map` receives the fishing panda's tickets (bag) and its taps' sounds.
bool applyBehaviour(StageBase* map, eng::SkeletonAnimation* animation, const std::string& skeleton,
                    const std::string& name, bool special);

}  // namespace decorations

}  // namespace larder
