/*
 * Translates three booster ids into mission numbers: a used energy booster, for instance, advances
 * mission 7 and then mission 1, while an unknown id returns before either call.
 */
#include "panels/Missions.h"

#include <string_view>

#include "panels/CustomEvents.h"
#include "panels/Items.h"

namespace larder::missions {

static_assert(std::string_view(kRedPointEvent) == events::kUpdateRedPoint, "the map listens for the missions' red dot");

void missionUseItem(int itemId) {
    int own = -1;
    switch (itemId) {
        case items::kAddStep: own = 6; break;
        case items::kSameColor: own = 5; break;
        case items::kEnergy: own = 7; break;
        default: return;
    }
    missionAdvance(own);
    missionAdvance(1);
}

}  // namespace larder::missions
