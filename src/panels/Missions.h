#pragma once
// The missions that the boosters chosen before a level advance; the
// counters themselves are the profile's (profile/Missions.h).
#include "profile/Missions.h"

namespace larder::missions {

// A pre-level booster used at a level's start: its own mission, then the
// any-booster mission. Other item ids do nothing.
void missionUseItem(int itemId);

}  // namespace larder::missions
