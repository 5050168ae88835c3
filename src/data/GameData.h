#pragma once
// The play state of the current run, shared by the level map, the start
// panel, the board and the result sequences. Not saved.
#include <functional>
#include <list>
#include <set>
#include <utility>
#include <vector>

#include "data/TableId.h"
#include "engine/core/Geometry.h"

namespace larder {

class GameData {
public:
    static constexpr int kSpecialLevelOffset = 10000;
    static constexpr int kLevelTable = table::kLevels;
    static constexpr int kGuideTable = table::kGuideSteps;
    static constexpr int kStar4Column = 15;

    static GameData* getInstance();

    int getRealLevelId() const { return getRealLevelId(currentLevelId, spMode); }
    static int getRealLevelId(int levelId, bool sp) { return sp ? levelId + kSpecialLevelOffset : levelId; }
    static int getLevelId(int realId) { return realId < kSpecialLevelOffset + 1 ? realId : realId - kSpecialLevelOffset; }
    static bool isSPLevel(int realId) { return realId > kSpecialLevelOffset; }

    bool isGuideLevel();
    static bool isStar4Level(int realId);
    static bool isStar4Level(int levelId, bool sp) { return isStar4Level(getRealLevelId(levelId, sp)); }
    static int getMaxStar(int levelId, bool sp) { return isStar4Level(levelId, sp) ? 4 : 3; }

    const std::vector<eng::Vec2>& getWinStarPositions();

    void setFirstLoginFlag(bool flag) { firstLoginFlag = flag; }
    bool isFirstLogin() const { return firstLoginFlag; }

    // Schedules the "tickets are full" notification (title text 13, body
    // text 10) for when the tickets will be full; nothing when they are.
    static constexpr int kEnergyAlertTitleText = 13;
    static constexpr int kEnergyAlertBodyText = 10;
    void sendEnergyAlert() const;
    // The profile knows when the tickets are full and installs the sender
    // when it is loaded; the play state only passes the request on.
    void setEnergyAlertSender(std::function<void(int titleText, int bodyText)> sender) { energyAlertSender_ = std::move(sender); }

    int currentLevelId = 0;
    int tilesFirstGid = 0;
    int previousStars = 0;
    bool starsImproved = false;
    bool spMode = false;
    bool firstLoginFlag = false;
    std::set<int> guideLevels;
    int stageEnterMode = 2;
    std::vector<eng::Vec2> winStarPositions;
    std::list<int> selectedItems;
    eng::Vec2 tipPosition{0, 0};
    bool justLost = false;

private:
    GameData() = default;
    std::function<void(int, int)> energyAlertSender_;
};

}  // namespace larder
