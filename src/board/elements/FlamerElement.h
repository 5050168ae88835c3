#pragma once
// Flamers: turrets standing in their cells (tiles of type Flamer, read from
// the map's "fire" objects) that count down one move per accepted swap and,
// at 0, shoot flames along their directions up to the board's edge or the
// first tile that blocks flames, setting the cells they reach on fire.
#include <string>
#include <vector>

#include "board/elements/BoardElement.h"
#include "engine/core/Value.h"
#include "util/NodeFreeList.h"

namespace eng {
class SkeletonAnimation;
class TMXMapInfo;
}  // namespace eng

namespace larder {

class ActionBase;
class FireElement;

// One "fire" object of the map.
struct FlamerObject {
    MapLocation cell;
    int direction = -1;  // 0..7 when its tile names one
    int start = 0;       // moves before the first shot (its name)
};

class FlamerElement : public BoardElement {
public:
    using FlamePool = NodeFreeList<eng::SkeletonAnimation>;

    using BoardElement::BoardElement;
    const char* name() const override { return "flamer"; }
    bool empty() const override { return flamers_.empty(); }
    std::string refusal() const override { return refusal_; }
    ElementStep turnStep() const override { return flamers_.empty() ? ElementStep::None : ElementStep::Flamer; }
    void runTurnStep() override { processFlamer(); }

    // The "fire" objects, read while the map is loaded, before the
    // background is drawn: each cell with objects gets a flamer tile in
    // place of whatever stood there. An object off the board, or whose tile
    // names no direction, refuses the level.
    void createFlameres(const ElementMap& map);
    // One object: the direction is its gid less the first gid of "tiles_2"
    // and 4.
    static FlamerObject parseFlamer(const eng::TMXMapInfo& info, const eng::ValueMap& object, int tiles2FirstGid);

    // One move less for every flamer (each accepted swap).
    void decFlamerColdDown();
    // A flamer ready to fire at once (a start counter of 0).
    bool hasFirstRoundFlamer() const;
    // The cells from the flamer outwards in the direction, to the board edge.
    static std::vector<MapLocation> getFlamerAffectLocations(const MapLocation& cell, int direction);
    // What a flame in the direction does: the cells it sets on fire, in
    // order, and whether a blocking tile ended it (then the impact's cell).
    struct FlameLine {
        std::vector<MapLocation> reached;
        bool blocked = false;
        MapLocation impact = MapLocation::NullLocation;
        // How far the flame reaches, in cells (its picture's length).
        int length = 0;
    };
    FlameLine flameLine(const MapLocation& flamer, int direction) const;
    // Queues the shots of every flamer at 0 (the flamer step).
    void processFlamer();

    const std::vector<MapLocation>& flamers() const { return flamers_; }
    // The flame skeletons (null on a board drawn without them).
    const FlamePool* flamePool() const { return pool_; }
    // Flame effects asked for and those the pool could not give.
    int effectsShown() const { return effectsShown_; }
    int effectsMissing() const { return effectsMissing_; }

private:
    FireElement& fire() const;
    // A flame skeleton at the point playing the animation once, back in its
    // pool when done; null when nothing is drawn.
    eng::SkeletonAnimation* playEffect(const std::string& animation, const MapLocation& at, float rotation,
                                       float scaleX, int z);
    ActionBase* shotOf(const MapLocation& flamer, const std::vector<int>& dirs);

    std::vector<MapLocation> flamers_;  // column by column
    std::string refusal_;
    FlamePool* pool_ = nullptr;
    int effectsShown_ = 0;
    int effectsMissing_ = 0;
};

}  // namespace larder
