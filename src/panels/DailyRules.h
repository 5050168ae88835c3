#pragma once
// The rules of the daily and milestone rewards that the map asks before
// their panels exist: whether a check-in is due, and whether the next star
// milestone can be claimed (its red dot).
#include "data/TableId.h"

namespace larder::daily {

inline constexpr int kStarRewardTable = table::kStarRewards;  // 1 stars needed, 2 item, 3 count
inline constexpr long kCheckinWait = 86399;                  // seconds after the last check-in

// More than a day since the last check-in.
bool canCheckin();
// The star milestone of the profile's index exists and the stars reach it.
bool isEnoughStar();

}  // namespace larder::daily
