/*
 * Turns the map's "fire" objects into flamer tiles and builds the timed actions of their shots.
 * createFlameres fills flamers_, the list of cells that the countdown and the shooting walk
 * through, while directions and counters live on the tiles. processFlamer queues a shot for the
 * tiles ready to fire; shotOf fixes the path of its flames through flameLine, and the delayed
 * steps then play effects and light the cells. The effects come from pool_, which may be null, and
 * the waits do not depend on it.
 */
#include "board/elements/FlamerElement.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/SequenceAction.h"
#include "actions/SpawnAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementMap.h"
#include "board/elements/FireElement.h"
#include "board/elements/MapObject.h"
#include "engine/core/Director.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "engine/media/tmx/TMXObjectGroup.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {
using T = MatchThreeTile;
constexpr int kFlamerCellCode = 5;
constexpr int kFlameZ = 10;
constexpr int kImpactZ = 1;
// The shot's timing, the same whether or not anything is drawn, so that a
// game takes as many frames on screen as in a bot run.
constexpr float kChargeSeconds = 0.5f;
// Counted from the recoil. With the charge before it and the wait after it, the cells catch fire
// about 0.5 + 0.23 + 0.1 = 0.83 seconds into the shot.
constexpr float kFlameDelay = 7.0f / 30.0f;
constexpr float kFlameToFire = 0.1f;
constexpr float kConversionWait = 0.5f;
// Column and row steps by direction number: up, down, left, right, then up-left, up-right,
// down-left, down-right. Row 0 is the top, so up is -1. shotOf relies on the four straight
// directions coming first.
constexpr int kSteps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

std::string cellText(const MapLocation& l) { return fmt::format("{},{}", l.x, l.y); }
}  // namespace

FlamerObject FlamerElement::parseFlamer(const eng::TMXMapInfo& info, const eng::ValueMap& object, int tiles2FirstGid) {
    // The offset of 4 makes localId the direction itself: if "tiles_2" starts at 100, gid 104 is
    // direction 0 and gid 111 is direction 7. Other gids become -1, which createFlameres refuses.
    const MapObject o = MapObject::read(info, object, tiles2FirstGid + 4);
    FlamerObject f;
    f.cell = o.cell;
    f.direction = o.localId >= 0 && o.localId <= 7 ? o.localId : -1;
    // An empty or non-numeric name reads as 0, a flamer that can fire at once.
    f.start = std::atoi(o.name.c_str());
    return f;
}

FireElement& FlamerElement::fire() const {
    FireElement* f = board().elements().get<FireElement>();
    if (!f) std::abort();  // every board has its fire family
    return *f;
}

// Works in two passes: the first checks and merges the objects, the second changes the board. A
// refusal therefore returns before a tile has been touched and leaves flamers_ empty.
void FlamerElement::createFlameres(const ElementMap& map) {
    board().events().record({.kind = BoardEventKind::ReadElements, .text = name()});
    flamers_.clear();
    refusal_.clear();
    const eng::TMXMapInfo* info = map.info();
    const eng::TMXObjectGroup* group = info ? info->getObjectGroup("fire") : nullptr;
    if (!group || group->getObjects().empty()) return;
    const int tiles2 = info->getFirstGid("tiles_2");
    if (tiles2 < 0) {
        refusal_ = "the map has flamers but no tileset \"tiles_2\" to read their directions from";
        return;
    }
    // Objects on one cell make one flamer.
    struct Combined {
        int dirs = 0;
        int start = 0;
    };
    std::map<MapLocation, Combined> cells;
    int objects = 0;
    for (const eng::Value& v : group->getObjects()) {
        const FlamerObject f = parseFlamer(*info, v.asValueMap(), tiles2);
        if (!MatchThreeChessBoard::isValid(f.cell)) {
            refusal_ = fmt::format("flamer at {} is off the board", cellText(f.cell));
            return;
        }
        // A flamer that shoots nowhere would stand there for ever and its
        // counter would mean nothing.
        if (f.direction < 0) {
            const int gid = eng::valueAt(v.asValueMap(), "gid").asInt();
            refusal_ = fmt::format("flamer at {} has no valid direction (gid {}; the directions are gids {}..{})",
                                   cellText(f.cell), gid, tiles2 + 4, tiles2 + 11);
            return;
        }
        Combined& c = cells[f.cell];
        // One bit per direction, so directions 0 and 3 on one cell give 1 | 8 = 9, and a repeated
        // direction changes nothing.
        c.dirs |= 1 << f.direction;
        // The start counters are merged bitwise as well: equal values stay as they are, while 1
        // and 2 become 3.
        c.start |= f.start;
        ++objects;
    }
    for (const auto& [cell, c] : cells) {
        // The flamer takes the cell: a tile the map put there goes back to
        // the pool instead of being lost with no cell to hold it.
        board().recycleLocation(cell);
        T* tile = board().getFreeTile();
        tile->setTileType(T::Flamer, 0);
        tile->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
        tile->setFlamerDirs(c.dirs);
        tile->setFlamerStartRound(c.start);
        board().setCellCode(cell, kFlamerCellCode);
        board().setTileAt(cell, tile);
    }
    // Walks the grid itself to get the column by column order, whatever order the map's keys sort
    // in.
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (cells.count({x, y})) flamers_.push_back({x, y});
    // The skeleton cache belongs to the game's main thread; boards that
    // tools play on worker threads go without pictures.
    if (!board().isShown() || eng::Director::getInstance() != eng::Director::getMainInstance()) return;
    // Without the skeleton data pool_ stays null: the flamers still count down and set fires, but
    // show no effects.
    if (!SpineDataCache::getInstance()->getSkeletonDataWithBinary("Paotai_huo.skel", "Paotai_huo.atlas", 1.0f)) return;
    // Twice the objects to start with; a shot needs more at once (charge,
    // a flame and an impact per direction, smoke), and the pool makes them.
    pool_ = FlamePool::create(
        [] { return SpineDataCache::getInstance()->createAnimationWithBinary("Paotai_huo.skel", "Paotai_huo.atlas", 1.0f); },
        2 * objects);
    if (pool_) board().addChild(pool_, kFlameZ);
}

void FlamerElement::decFlamerColdDown() {
    board().events().record({.kind = BoardEventKind::DecFlamerColdDown, .value = static_cast<int>(flamers_.size())});
    // flamers_ holds cells, not tiles, so what stands there now must be checked before it is used
    // as a flamer.
    for (const MapLocation& cell : flamers_)
        if (T* t = board().tileAt(cell); t && t->isFlamer()) t->decJetFireColdDown();
}

bool FlamerElement::hasFirstRoundFlamer() const {
    for (const MapLocation& cell : flamers_)
        if (const T* t = board().tileAt(cell); t && t->canJetFire()) return true;
    return false;
}

// Starts at the neighbour, not at the flamer: from {7,1} in direction 5 the result is just {8,0}.
// A direction outside 0..7 gives an empty list.
std::vector<MapLocation> FlamerElement::getFlamerAffectLocations(const MapLocation& cell, int direction) {
    std::vector<MapLocation> out;
    if (direction < 0 || direction > 7) return out;
    MapLocation l{cell.x + kSteps[direction][0], cell.y + kSteps[direction][1]};
    for (; MatchThreeChessBoard::isValid(l); l = {l.x + kSteps[direction][0], l.y + kSteps[direction][1]})
        out.push_back(l);
    return out;
}

// Example: a flamer at {0,4} shoots right, with a hole at x = 2, tiles at x = 1 and 3 and a
// blocking tile at x = 4. The flame reaches {1,4} and {3,4}, its length is 3 since the hole counts
// as distance, and the impact is at {3,4}.
FlamerElement::FlameLine FlamerElement::flameLine(const MapLocation& flamer, int direction) const {
    FlameLine line;
    MapLocation lastTile = flamer;
    int distance = 0;
    for (const MapLocation& l : getFlamerAffectLocations(flamer, direction)) {
        ++distance;
        // A hole lets the flame pass over it.
        if (!board().isValidLocation(l)) continue;
        const T* tile = board().tileAt(l);
        if (tile && tile->isBlockedFlamer()) {
            line.blocked = true;
            break;
        }
        line.reached.push_back(l);
        line.length = distance;
        // The impact shows on the last tile passed, not on the blocking one. Empty cells do not
        // move it, and with no tile in between it stays on the flamer.
        if (tile) lastTile = l;
    }
    if (line.blocked) line.impact = lastTile;
    return line;
}

eng::SkeletonAnimation* FlamerElement::playEffect(const std::string& animation, const MapLocation& at, float rotation,
                                                  float scaleX, int z) {
    if (!board().isShown()) return nullptr;
    ++effectsShown_;
    eng::SkeletonAnimation* s = pool_ ? pool_->getNode() : nullptr;
    if (!s) {
        if (pool_) ++effectsMissing_;
        return nullptr;
    }
    s->setPosition(MatchThreeChessBoard::positionForMapLoction(at));
    s->setRotation(rotation);
    s->setScaleX(scaleX);
    s->setScaleY(1);
    s->setLocalZOrder(z);
    s->setAnimation(0, animation, false);
    const eng::Animation* played = s->findAnimation(animation);
    // The timer captures the pool and the skeleton rather than this, and the pointer in its key
    // gives each skeleton a timer name of its own.
    FlamePool* pool = pool_;
    board().scheduleOnce([pool, s](float) { pool->recycle(s); }, played ? played->getDuration() : 0.5f,
                         fmt::format("removeEffect{}", reinterpret_cast<std::uintptr_t>(s)));
    return s;
}

ActionBase* FlamerElement::shotOf(const MapLocation& flamer, const std::vector<int>& dirs) {
    SequenceAction* shot = SequenceAction::create();
    // Charge, then the turret's recoil.
    shot->pushBack(FunctionAction::create([this, flamer] { playEffect("pt_juqi", flamer, 0, 1, 0); }));
    shot->pushBack(WaitAction::create(kChargeSeconds));
    // The tile is looked up again when this step runs, because the cell may have changed during
    // the charge.
    shot->pushBack(FunctionAction::create([this, flamer] {
        if (T* t = board().tileAt(flamer); t && t->isFlamer()) t->playFlamerAnimation();
    }));
    SpawnAction* flames = SpawnAction::create();
    for (const int d : dirs) {
        // The line is worked out while the shot is being built, so tiles that move or vanish
        // during the waits do not change which cells burn.
        const FlameLine line = flameLine(flamer, d);
        SequenceAction* one = SequenceAction::create();
        one->pushBack(WaitAction::create(kFlameDelay));
        one->pushBack(FunctionAction::create([this, flamer, d, length = line.length] {
            // The picture is scaled by an eighth per cell: length 8, the longest line on a 9 x 9
            // board, gives 1, and length 4 gives 0.5.
            playEffect(d < 4 ? "penhuo_HS" : "penhuo_X", flamer, getRotationAngle(d), 0.125f * length, 0);
            board().playEffect(sound::kFlameJet);
        }));
        one->pushBack(WaitAction::create(kFlameToFire));
        one->pushBack(FunctionAction::create([this, d, line] {
            for (const MapLocation& l : line.reached) fire().addFireAt(l);
            if (line.blocked) playEffect("peng", line.impact, getRotationAngle(d), 1, kImpactZ);
        }));
        // The action goes straight into the vector instead of through pushBack, so its reference
        // is taken by hand; processFlamer does the same with the shots.
        one->retain();
        flames->actions.push_back(one);
    }
    shot->pushBack(flames);
    shot->pushBack(FunctionAction::create([this, flamer] { playEffect("yan", flamer, 0, 1, 0); }));
    return shot;
}

void FlamerElement::processFlamer() {
    if (flamers_.empty() || board().isComplete()) return;
    WrapAction* wrap = WrapAction::create();
    board().getActionList()->pushFront(wrap);
    // Tiles still waiting to be converted get half a second before the shots start.
    if (board().getPendingConversions() > 0) wrap->pushBack(WaitAction::create(kConversionWait));
    SpawnAction* shots = SpawnAction::create();
    for (const MapLocation& cell : flamers_) {
        T* t = board().tileAt(cell);
        if (!t || !t->canJetFire()) continue;
        t->jetFireReset();
        board().events().record({.kind = BoardEventKind::FlamerShot, .cell = cell, .value = t->flamerDirs});
        ActionBase* shot = shotOf(cell, t->getFlamerDirs());
        shot->retain();
        shots->actions.push_back(shot);
    }
    wrap->pushBack(shots);
}

}  // namespace larder
