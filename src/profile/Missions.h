#pragma once
// Daily missions: game events advance one counter per mission (profile
// "missionCompleteList_"); a mission is complete when its counter reaches
// the mission table's target, and its gold can then be claimed once
// ("missionRewardsGet_"). The last mission completes when all the others
// are. The map's missions button shows a red dot while a completed mission
// is unclaimed. The counters are the profile's: callers save after them.
// They live with the profile so that the board (first 3-star wins, heroes'
// skills) and the panels (boosters, ticket items) count alike.
//   0 first 3-star win of a level     4 a ticket item used
//   1 a level started with a booster  5 ... with the same-colour booster (8)
//   2 a hero's skill cast             6 ... with the add-step booster (7)
//   3 a hero's passive skill          7 ... with the energy booster (9)
//   8 set to 1 when 0 to 7 are complete
#include "data/TableId.h"

namespace larder::missions {

inline constexpr int kMissionTable = table::kMissions;  // 1 description, 2 target, 3 gold
inline constexpr int kMissionCount = 9;
inline constexpr int kTicketItemUsed = 4;
inline constexpr int kFirstPerfectWin = 0;
inline constexpr int kHeroSkill = 2;
inline constexpr int kHeroPassiveSkill = 3;
inline constexpr int kAllDone = 8;
// Sent when a completed mission waits to be claimed: the map's red dots.
inline constexpr const char* kRedPointEvent = "ev_update_red_point";

// The table's target of a mission; 0 without a row (such a mission is never complete).
int getMissionTarget(int index);
bool isMissionCompelete(int index);
// Some mission is complete and its reward not claimed.
bool haveMissionRewardNotGet();
// One step of mission `index`; the last mission follows the others; a
// completed, unclaimed reward sends "ev_update_red_point".
void missionAdvance(int index);

}  // namespace larder::missions
