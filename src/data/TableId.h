#pragma once
// The ids of the data tables the game reads by number, as the table
// catalogue lists them. The text table is found by its file name instead;
// ids 9, 18 and 20 are not read by id.

namespace larder::table {

constexpr int kBarriers = 0;             // barrier pictures and breaking
constexpr int kConveyorBelts = 1;
constexpr int kCombinations = 2;         // special-tile combination kinds
constexpr int kParameters = 3;           // row 0, one real per column
constexpr int kLevels = 4;               // one row per level
constexpr int kHeroes = 5;
constexpr int kEncouragements = 6;       // words after combos
constexpr int kGoalDisplay = 7;          // pictures and collect animations per goal kind
constexpr int kStepAwards = 8;           // awards for steps left at the end of a level
constexpr int kDiamondStore = 10;
constexpr int kNormalMapLayout = 11;     // level number, widget position
constexpr int kNormalMapDecorations = 12;
constexpr int kStartPanel = 13;
constexpr int kCheckInRewards = 14;
constexpr int kAudio = 15;               // audio files by sound id
constexpr int kSpecialMapLayout = 16;
constexpr int kGuideSteps = 17;
constexpr int kGuideTalks = 19;
constexpr int kItems = 21;
constexpr int kStarRewards = 22;
constexpr int kRecipes = 23;
constexpr int kChapters = 24;
constexpr int kSpecialMapDecorations = 25;
constexpr int kNewElementLevels = 26;    // levels that bring a new board element or character
constexpr int kGoods = 27;               // items for sale
constexpr int kGiftBags = 28;
constexpr int kPayments = 29;            // payment codes and prices
constexpr int kRanks = 30;
constexpr int kMissions = 31;

}  // namespace larder::table
