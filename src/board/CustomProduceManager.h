#pragma once
// The spawn points of a level and what each may produce.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/LevelRecord.h"
#include "board/MapLocation.h"
#include "engine/core/Node.h"

namespace eng {
class TMXMapInfo;
}

namespace larder {

class MatchThreeRule;
class RandomFactory;

// (tile type, colour)
using ProduceType = std::pair<int, int>;

struct ProduceData {
    MapLocation location;
    int name = 0;
    bool inSoupOnly = false;
    std::vector<ProduceType> produceList;
    std::set<MapLocation> reserved;  // never filled by the board
};

class CustomProduceManager : public eng::Node {
public:
    static CustomProduceManager* create(MatchThreeRule* rule, const eng::TMXMapInfo* mapInfo, RandomFactory* random);
    using eng::Node::init;
    bool init(MatchThreeRule* rule, const eng::TMXMapInfo* mapInfo, RandomFactory* random);
    // Reads the "custom_spawn" object group (nothing when it is missing).
    void parseMap();

    void addNormalProduce(const MapLocation& location, const LevelRecord& record);
    void setProduce(const ProduceData& data);
    bool hasProduce(const MapLocation& location) const { return produces_.count(location) != 0; }
    const ProduceData* getProduce(const MapLocation& location) const;
    const std::map<MapLocation, ProduceData>& getProduces() const { return produces_; }

    bool canProduce(const MapLocation& location, bool inSoup) const;
    ProduceType produceTileType(const MapLocation& location, int round, bool inSoup);
    int getProduceTypeCount(const MapLocation& location) const;
    bool canProduceType(const ProduceType& type) const;

    // What is doubtful about the custom spawn lists for a level of these
    // colours, one "warn ..." line each: a list that produces nothing, a
    // colour the level does not use, or fewer than three colours (its
    // refills line up with each other and cascade until the board's
    // cascade bound stops them). Normal spawn points list the level's own
    // colours and are not looked at.
    std::vector<std::string> checkProduceLists(const std::vector<int>& levelColours) const;

    CustomProduceManager() = default;

private:
    MatchThreeRule* rule_ = nullptr;
    const eng::TMXMapInfo* mapInfo_ = nullptr;
    RandomFactory* random_ = nullptr;
    std::map<MapLocation, ProduceData> produces_;
    std::set<MapLocation> custom_;  // the cells whose list came from "custom_spawn"
};

}  // namespace larder
