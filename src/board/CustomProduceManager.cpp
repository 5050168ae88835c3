/*
 * Keeps, for each board cell that can spawn tiles, the list of tile types it may produce, and
 * draws one at random on request. Lists come from two sources, the map's object group and the
 * level record, and both pass through setProduce, so whichever writes a cell last decides its
 * list. A draw in produceTileType first goes through canProduce, which weighs the cell's soup flag
 * and the state of the level's targets. The remaining methods only read the lists, to answer
 * queries or to report odd map settings.
 */
#include "board/CustomProduceManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "board/MatchThreeRule.h"
#include "board/MatchThreeTile.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "util/RandomFactory.h"

namespace larder {

CustomProduceManager* CustomProduceManager::create(MatchThreeRule* rule, const eng::TMXMapInfo* mapInfo,
                                                   RandomFactory* random) {
    return eng::createAndInit<CustomProduceManager>(rule, mapInfo, random);
}

// Each pointer may be null: without map info parseMap adds nothing, without a generator every draw
// gives {0, 0}, and without a rule a Stockpot target never counts as complete.
bool CustomProduceManager::init(MatchThreeRule* rule, const eng::TMXMapInfo* mapInfo, RandomFactory* random) {
    if (!eng::Node::init()) return false;
    rule_ = rule;
    mapInfo_ = mapInfo;
    random_ = random;
    return true;
}

void CustomProduceManager::parseMap() {
    if (!mapInfo_) return;
    const eng::TMXObjectGroup* group = mapInfo_->getObjectGroup("custom_spawn");
    if (!group) return;
    const float tileW = mapInfo_->getTileSize().width;
    const float tileH = mapInfo_->getTileSize().height;
    // Written as a negated comparison so that NaN is refused along with zero and negatives, before
    // the divisions below.
    if (!(tileW > 0) || !(tileH > 0)) return;
    const float mapH = mapInfo_->getMapSize().height;
    static const char* const kKeys[] = {"t_1_lan", "t_2_huang", "t_3_hong", "t_4_zi",
                                        "t_5_lv",  "t_6_he",    "t_7_huang_dou", "t_8_tang_guo"};
    static constexpr ProduceType kTypes[] = {{MatchThreeTile::Ordinary, 1}, {MatchThreeTile::Ordinary, 2},
                                             {MatchThreeTile::Ordinary, 3}, {MatchThreeTile::Ordinary, 4},
                                             {MatchThreeTile::Ordinary, 5}, {MatchThreeTile::Ordinary, 6},
                                             {MatchThreeTile::Soybean, 0},  {MatchThreeTile::Stockpot, 0}};
    for (const eng::Value& v : group->getObjects()) {
        if (v.getType() != eng::Value::Type::Map) continue;
        const eng::ValueMap& obj = v.asValueMap();
        const float x = eng::valueAt(obj, "x").asFloat();
        const float y = eng::valueAt(obj, "y").asFloat();
        const double col = std::trunc(x / tileW);
        // Turns pixels into a board row, less an offset of two tiles. With a map 12 tiles high and
        // tiles 80 high, y = 240 gives 12 - (3 + 2) = row 7.
        const double row = std::trunc(mapH - (y / tileH + 2));
        // Objects placed off the 9 x 9 field have no cell to spawn into.
        if (!(col >= 0 && col <= 8 && row >= 0 && row <= 8)) continue;
        ProduceData data;
        data.location = {static_cast<int>(col), static_cast<int>(row)};
        const std::string name = eng::valueAt(obj, "name").asString();
        // A name that does not start with a number leaves n at 0; "12b" gives 12.
        int n = 0;
        std::from_chars(name.data(), name.data() + name.size(), n);
        data.name = n;
        data.inSoupOnly = eng::valueAt(obj, "shui_xia").asBool();
        // kKeys and kTypes are paired by index, so a new type needs an entry in both and a larger
        // bound here.
        for (int i = 0; i < 8; ++i)
            if (eng::valueAt(obj, kKeys[i]).asBool()) data.produceList.push_back(kTypes[i]);
        setProduce(data);
        // Remembers that the list came from the map, since checkProduceLists reports on these
        // cells alone.
        custom_.insert(data.location);
    }
}

void CustomProduceManager::addNormalProduce(const MapLocation& location, const LevelRecord& record) {
    // The map's list for this cell is about to be replaced, so it must no longer be checked as a
    // custom one.
    custom_.erase(location);
    ProduceData data;
    data.location = location;
    for (int c = 1; c <= 6; ++c)
        if (record.isSet(c)) data.produceList.push_back({MatchThreeTile::Ordinary, c});
    if (record.isSet(LevelRecord::kTofuColumn)) data.produceList.push_back({MatchThreeTile::Soybean, 0});
    setProduce(data);
}

void CustomProduceManager::setProduce(const ProduceData& data) { produces_[data.location] = data; }

// Returns a pointer into produces_, not a copy, so a later setProduce on the same cell changes
// what it shows; null means the cell has no entry.
const ProduceData* CustomProduceManager::getProduce(const MapLocation& location) const {
    auto it = produces_.find(location);
    return it == produces_.end() ? nullptr : &it->second;
}

// A Stockpot anywhere in the list overrides the soup flag: the cell produces in or out of soup
// until that target is complete, then stops altogether, even if its list holds other types.
// Otherwise the flag must match exactly, so a soup-only cell refuses when inSoup is false and an
// ordinary one when it is true.
bool CustomProduceManager::canProduce(const MapLocation& location, bool inSoup) const {
    const ProduceData* p = getProduce(location);
    if (!p) return false;
    for (const ProduceType& t : p->produceList)
        if (t.first == MatchThreeTile::Stockpot)
            return !(rule_ && rule_->isCompleteTarget(MatchThreeTile::Stockpot, 0));
    return inSoup == p->inSoupOnly;
}

ProduceType CustomProduceManager::produceTileType(const MapLocation& location, int /*round*/, bool inSoup) {
    if (!canProduce(location, inSoup)) return {0, 0};
    const ProduceData* p = getProduce(location);
    // canProduce accepts a cell with an empty list, so emptiness is tested here before indexing.
    if (p->produceList.empty() || !random_) return {0, 0};
    return p->produceList[static_cast<std::size_t>(random_->randomIndex(static_cast<int>(p->produceList.size())))];
}

int CustomProduceManager::getProduceTypeCount(const MapLocation& location) const {
    const ProduceData* p = getProduce(location);
    return p ? static_cast<int>(p->produceList.size()) : 0;
}

// Looks at the lists alone, ignoring soup and completed targets; both the tile type and the colour
// must match.
bool CustomProduceManager::canProduceType(const ProduceType& type) const {
    for (const auto& [loc, p] : produces_)
        for (const ProduceType& t : p.produceList)
            if (t == type) return true;
    return false;
}

std::vector<std::string> CustomProduceManager::checkProduceLists(const std::vector<int>& levelColours) const {
    std::vector<std::string> out;
    for (const MapLocation& l : custom_) {
        const ProduceData* p = getProduce(l);
        if (!p) continue;
        const std::string where = fmt::format("custom spawn at x = {}, y = {}", l.x, l.y);
        if (p->produceList.empty()) {
            out.push_back("warn " + where + " produces nothing");
            continue;
        }
        std::set<int> colours;
        for (const ProduceType& t : p->produceList) {
            if (t.first != MatchThreeTile::Ordinary) continue;
            colours.insert(t.second);
            if (std::find(levelColours.begin(), levelColours.end(), t.second) == levelColours.end())
                out.push_back(fmt::format("warn {} produces colour {}, which the level does not use", where, t.second));
        }
        // Colours are counted without repeats, and a list with no Ordinary tile, such as Soybean
        // alone, is not reported as short of colours.
        if (!colours.empty() && colours.size() < static_cast<std::size_t>(LevelRecord::kMinColours))
            out.push_back(fmt::format("warn {} produces only {} colour{}: its refills line up and cascade", where,
                                      colours.size(), colours.size() == 1 ? "" : "s"));
    }
    return out;
}

}  // namespace larder
