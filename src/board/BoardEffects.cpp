// Lightning, same-colour sweeps, the all-tile clear, combinations of two
// special tiles and conversion of tiles into specials.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/DelayedAction.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/BoardEffects.h"
#include "board/MatchThreeChessBoard.h"
#include "data/DBCManage.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {
using T = MatchThreeTile;
using Board = MatchThreeChessBoard;
constexpr float kPulse = 0.16f + 0.13f;  // trigger pulse: to 2, then to 1.2
constexpr float kShrink = 0.12f + 0.13f;
constexpr float kSweepSpeed = 1200.0f;
}  // namespace

// ---- lightning ----

std::vector<MapLocation> BoardEffects::getLightningAffectLocations(const MapLocation& origin,
                                                                          const MapLocation& other, int count,
                                                                          AffectType affect) {
    // Every tile that affect allows, except the two given cells, is a candidate. After a shuffle,
    // spread-out tiles are taken first and the remaining places are filled without regard to
    // distance.
    std::vector<MapLocation> candidates;
    for (int x = 0; x < Board::kColumns; ++x)
        for (int y = 0; y < Board::kRows; ++y) {
            const MapLocation l{x, y};
            const T* t = b_.grid_.cells()[x][y];
            if (!t || l == origin || l == other) continue;
            if (affect == Eliminate ? t->canBeLightingEliminate() : t->canBeLightingConvert()) candidates.push_back(l);
        }
    candidates = b_.shuffled(std::move(candidates));
    if (count <= 0) return {};
    // Below this line there are more candidates than count, and count is at least 1, so front()
    // exists and the result always reaches exactly count.
    if (static_cast<int>(candidates.size()) <= count) return candidates;
    // Spread the strikes: each next one more than 2 cells from the last.
    std::vector<MapLocation> taken{candidates.front()};
    std::vector<bool> used(candidates.size(), false);
    used[0] = true;
    // Several passes are needed because the distance is measured from the latest pick. After
    // (2,2), the cell (3,3) is only 2 away and is passed over; once (6,2) has been taken it is 3 +
    // 1 = 4 away, and a later pass can take it.
    for (int pass = 0; pass < 6 && static_cast<int>(taken.size()) < count; ++pass)
        for (std::size_t i = 1; i < candidates.size() && static_cast<int>(taken.size()) < count; ++i) {
            if (used[i]) continue;
            const MapLocation& last = taken.back();
            if (std::abs(candidates[i].x - last.x) + std::abs(candidates[i].y - last.y) > 2) {
                taken.push_back(candidates[i]);
                used[i] = true;
            }
        }
    // Whatever the spacing rule still left out fills up the list, in shuffled order.
    for (std::size_t i = 1; i < candidates.size() && static_cast<int>(taken.size()) < count; ++i)
        if (!used[i]) {
            taken.push_back(candidates[i]);
            used[i] = true;
        }
    return taken;
}

void BoardEffects::doLightningEliminate(const MapLocation& origin, const MapLocation& other,
                                                const std::vector<MapLocation>& targets) {
    strikeLightning(origin, other, targets, Eliminate, 0);
}

void BoardEffects::doLightningConvert(const MapLocation& origin, const MapLocation& other,
                                              const std::vector<MapLocation>& targets, int type) {
    strikeLightning(origin, other, targets, Convert, type);
}

void BoardEffects::strikeLightning(const MapLocation& origin, const MapLocation& other,
                                                 const std::vector<MapLocation>& targets, AffectType affect,
                                                 int type) {
    // The call itself only records the bolts' paths and fetches their animations. The hits, the
    // removal of origin and, for Convert, the setting off of the new specials are steps of one
    // wrapped action queued at the end.
    WrapAction* wrap = WrapAction::create();
    // Worked out before any tile is hit: one oily cell among origin, other and the targets makes
    // every strike collect oil at its target.
    bool oily = b_.inOil(origin) || b_.inOil(other);
    for (const MapLocation& l : targets) oily = oily || b_.inOil(l);
    float delay = 0;
    MapLocation previous = origin;
    int strikes = 0;
    for (const MapLocation& target : targets) {
        // An empty target gets no strike and leaves previous alone, so the chain runs on from the
        // last cell that had a tile.
        if (!b_.tileAt(target)) continue;
        b_.events_.record({.kind = BoardEventKind::Lightning, .cell = previous, .other = target});
        // The bolt waits hidden in its pool's use list until its strike.
        eng::SkeletonAnimation* bolt = b_.getOneLighting(b_.positionForMapLoction(previous), b_.positionForMapLoction(target));
        previous = target;
        // target is copied into the closure although the loop holds it by reference, because the
        // caller's vector may be a temporary that is gone when the strike runs.
        auto strike = FunctionAction::create([this, target, affect, type, oily, bolt] {
            b_.events_.record({.kind = BoardEventKind::BoltAnimation});
            if (bolt) {
                bolt->setVisible(true);
                bolt->setAnimation(0, "animation", false);
            }
            b_.playEffect(sound::kLightningBolt);
            // Looked up again at strike time, since the tile seen while queueing may have gone or
            // changed by then.
            T* t = b_.tileAt(target);
            if (t) {
                if (affect == Convert) {
                    const int to = b_.getConvertType(type);
                    b_.pushFront(FunctionAction::create([this, target, to] { convertTileType(target, to, false); }));
                } else if (!t->isSpecialTile() || t->isLocked()) {
                    // Plain tiles and locked specials end here, so a locked special is removed
                    // without its own effect being started.
                    b_.eliminateTile(target, false, true, true);
                } else {
                    b_.pushFront(b_._eliminateSpecialTile(target));
                }
            }
            if (oily) b_.collectOil(target);
            b_.showCombo(true, 1);
        });
        wrap->pushBack(DelayedAction::create(delay, strike, false));
        delay += 0.1f;
        ++strikes;
    }
    // Three strikes start at 0, 0.1 and 0.2 and leave delay at 0.3, so origin goes with the last
    // one at 0.2. With no strikes the result is 0 instead of a negative delay.
    const float last = strikes > 0 ? delay - 0.1f : 0.0f;
    wrap->pushBack(DelayedAction::create(
        last, FunctionAction::create([this, origin] { b_.eliminateTile(origin, false, true, true); }), false));
    if (affect == Convert) {
        wrap->pushBack(WaitAction::create(1.0f));
        std::vector<MapLocation> all = targets;
        // other is not converted, as it already has its special type, but it must go off together
        // with the converted tiles. origin is not in the list because the step above removes it.
        all.push_back(other);
        wrap->pushBack(FunctionAction::create([this, all] {
            for (const MapLocation& l : all) {
                T* t = b_.tileAt(l);
                if (!t) continue;
                if (t->isLocked())
                    b_.pushFront(FunctionAction::create([this, l] { b_.eliminateTile(l, false, true, true); }));
                else
                    b_.pushFront(b_._eliminateSpecialTile(l));
            }
        }));
    }
    b_.pushFront(wrap);
}

// ---- same-colour sweeps ----

void BoardEffects::runSameColorSweep(const MapLocation& location, int colour) {
    // Colour 0 asks for the most frequent colour on the board. 7 and 8 are not tile colours here
    // but the codes that elminateSameColorTile sets for a Tofu or Soybean partner.
    if (colour == 0) colour = b_.getLargestNumberColor();
    if (colour == 8) {
        doSameColorConvert(location, b_.getSameTypeLocations(T::Soybean), T::Tofu);
        return;
    }
    if (colour == 7) {
        doSameColorEliminate(location, b_.getSameTypeLocations(T::Tofu));
        return;
    }
    // Still 0 only when no colour could be chosen; the tile is then merely activated and no sweep
    // is queued.
    if (colour == 0) {
        if (T* t = b_.tileAt(location)) t->active();
        return;
    }
    doSameColorEliminate(location, b_.getSameColorEliminateLocations(location, colour));
}

void BoardEffects::doSameColorEliminate(const MapLocation& origin, const std::vector<MapLocation>& targets) {
    sweepSameColour(origin, targets, Eliminate, 0);
}

void BoardEffects::doSameColorConvert(const MapLocation& origin, const std::vector<MapLocation>& targets,
                                              int type) {
    sweepSameColour(origin, targets, Convert, type);
}

void BoardEffects::sweepSameColour(const MapLocation& origin, const std::vector<MapLocation>& targets,
                                                 AffectType affect, int type) {
    // Glow and flights are recorded during the call, while the board changes only in the queued
    // action, after a wait long enough for the farthest flight.
    if (T* o = b_.tileAt(origin)) {
        o->setLocalZOrder(1);
        o->active();
    }
    b_.events_.record({.kind = BoardEventKind::SweepGlow, .cell = origin});
    float c = kPulse + 0.3f;
    float longest = 0;
    std::vector<MapLocation> recorded;
    const eng::Vec2 from = b_.positionForMapLoction(origin);
    for (const MapLocation& l : targets) {
        const T* t = b_.tileAt(l);
        // Convert leaves existing specials as they are, so recorded can be shorter than targets.
        if (!t || (affect == Convert && t->isSpecialTile())) continue;
        if (affect == Eliminate) c = 0;
        recorded.push_back(l);
        const eng::Vec2 to = b_.positionForMapLoction(l);
        // The flight itself (the pulse before it included); the start delay
        // c is added once, below.
        const float flight = std::hypot(to.x - from.x, to.y - from.y) / kSweepSpeed;
        longest = std::max(longest, kPulse + flight);
        b_.events_.record({.kind = BoardEventKind::SweepFly, .cell = l});
        if (affect == Convert) c += 0.08f;
    }
    // Converting three tiles, the farthest 600 away: c is 0.59 + 3 * 0.08 = 0.83 and longest is
    // 0.29 + 0.5 = 0.79, so e is 1.62 and the wait 1.92. Eliminating the same tiles gives 0.79 +
    // 0.5 = 1.29 and a wait of 1.59. With no targets longest stays 0 and only the fixed parts
    // remain.
    const float e = longest + (affect == Convert ? c : 0.5f);
    WrapAction* wrap = WrapAction::create();
    wrap->pushBack(WaitAction::create(e + 0.3f));
    if (affect == Convert) {
        wrap->pushBack(FunctionAction::create([this, origin, recorded, type] {
            b_.eliminateTile(origin, false, true, true);
            for (const MapLocation& l : recorded) convertTileType(l, b_.getConvertType(type), false);
        }));
        wrap->pushBack(WaitAction::create(1.0f));
    }
    // Tiles turned into Tofu get a shine and stay on the board. Any other conversion goes on to
    // the elimination, which is what makes the new specials go off.
    if (affect == Convert && type == T::Tofu) {
        wrap->pushBack(FunctionAction::create([this, recorded] {
            for (const MapLocation& l : recorded) b_.events_.record({.kind = BoardEventKind::ConvertShine, .cell = l});
        }));
    } else {
        // Uses targets, not recorded, so specials that the conversion passed over are eliminated
        // too.
        wrap->pushBack(FunctionAction::create([this, origin, targets] { b_.recursiveEliminateTiles(origin, targets); }));
        wrap->pushBack(WaitAction::create(0.25f));
    }
    b_.pushFront(wrap);
}

void BoardEffects::elminateSameColorTile(const MapLocation& a, const MapLocation& b) {
    const T* ta = b_.tileAt(a);
    const T* tb = b_.tileAt(b);
    if (!ta || !tb) return;
    // One of the two must be SameColor: when a is not, b is taken for the sweep without a check.
    // When both are, a sweeps.
    const bool aIsSweep = ta->getTileType() == T::SameColor;
    const MapLocation sweep = aIsSweep ? a : b;
    const T* other = aIsSweep ? tb : ta;
    int colour = other->getTileColor();
    // These codes replace the tile's own colour and match the tests in runSameColorSweep, so keep
    // both places in step.
    if (other->getTileType() == T::Tofu) colour = 7;
    if (other->getTileType() == T::Soybean) colour = 8;
    WrapAction* wrap = WrapAction::create();
    wrap->pushBack(FunctionAction::create(
        [this, sweep, colour] { b_.doSpecialTileEliminate(T::SameColor, sweep, colour); }));
    wrap->pushBack(SyncAction::create());
    b_.getActionEliminateSpecialTiles(wrap, {});
    b_.pushFront(wrap);
}

// ---- all-tile clear ----

void BoardEffects::doAllTileEliminate() {
    // Runs in three beats, pulse, shrink and removal. The waits use the same constants as the
    // animation times, so a change to an animation's length has to reach kPulse or kShrink, or
    // tiles vanish too early or too late.
    WrapAction* wrap = WrapAction::create();
    wrap->pushBack(FunctionAction::create([this] { b_.events_.record({.kind = BoardEventKind::PulseAll}); }));
    wrap->pushBack(WaitAction::create(kPulse));
    wrap->pushBack(SyncAction::create());
    wrap->pushBack(FunctionAction::create([this] {
        b_.events_.record({.kind = BoardEventKind::AllTileAnimation});
        b_.playFullScreenLinearEffect();
        b_.events_.record({.kind = BoardEventKind::ShrinkNonSpecial});
    }));
    wrap->pushBack(WaitAction::create(kShrink));
    wrap->pushBack(SyncAction::create());
    wrap->pushBack(FunctionAction::create([this] {
        // Specials take no part in the shrink, so their scale is put back to 1 before they are
        // eliminated.
        for (const auto& column : b_.grid_.cells())
            for (T* t : column)
                if (t && t->isSpecialTile()) t->setScale(1);
        // The locations are gathered when this step runs, not when it is queued, so the list fits
        // the board as it is by then. There is no origin tile, hence NullLocation.
        b_.recursiveEliminateTiles(MapLocation::NullLocation, b_.getAllTileLocations());
    }));
    b_.playEffect(sound::kAllTilesClear);
    b_.pushFront(wrap);
}

// ---- two specials ----

int BoardEffects::getCombineType(int typeA, int typeB) {
    // Table rows are keyed by typeA * 10 + typeB (types 2..6), column 1 the kind.
    DBC* table = DBCManage::getInstance()->getDataBase(Board::kCombineTable);
    if (!table || table->getColumnCount() < 2) return 0;
    // The order of the pair matters: types 3 and 5 look up row 35, types 5 and 3 row 53, so the
    // table needs both. A missing table or row gives 0, which doTwoSpecialTilesEliminate handles
    // in its default case.
    const DBC::DBC_FIELD* row = table->search(typeA * 10 + typeB);
    if (!row) return 0;
    return static_cast<int>(row[1].toInt64());
}

void BoardEffects::elminateTwoSpecialTiles(const MapLocation& a, const MapLocation& b) {
    const T* ta = b_.tileAt(a);
    const T* tb = b_.tileAt(b);
    if (!ta || !tb) return;
    const int kind = getCombineType(ta->getTileType(), tb->getTileType());
    // The first tile's colour wins; the second's counts only when the first has none. With colours
    // 0 and 3 the result is 3, with 2 and 3 it is 2.
    const int colour = ta->getTileColor() != 0 ? ta->getTileColor() : tb->getTileColor();
    WrapAction* wrap = WrapAction::create();
    wrap->pushBack(
        FunctionAction::create([this, kind, a, b, colour] { doTwoSpecialTilesEliminate(kind, a, b, colour); }));
    wrap->pushBack(SyncAction::create());
    b_.getActionEliminateSpecialTiles(wrap, {});
    b_.pushFront(wrap);
}

void BoardEffects::doTwoSpecialTilesEliminate(int kind, const MapLocation& a, const MapLocation& b,
                                                      int colour) {
    T* ta = b_.tileAt(a);
    T* tb = b_.tileAt(b);
    // The score is raised before the switch, while both tiles are still in their cells.
    if (ta) ta->multipleScore();
    if (tb) tb->multipleScore();
    const int typeA = ta ? ta->getTileType() : 0;
    const int typeB = tb ? tb->getTileType() : 0;
    auto remove = [this](const MapLocation& l) {
        if (T* t = b_.tileAt(l)) {
            // Marked before the removal so that lineAt, which tests this flag, does not set off a
            // or b once more as a special of its own.
            t->triggered = true;
            b_.eliminateTile(l, true, true, true);
        }
    };
    // A line centre holding a special lets that special go off first.
    auto lineAt = [this](const MapLocation& centre, bool horizontal) {
        // Centres beyond the board's edge are dropped, so a triple line at the border clears only
        // the lines that exist.
        if (!b_.isValid(centre)) return;
        if (T* t = b_.tileAt(centre); t && t->isSpecialTile() && !t->triggered && !t->isLocked()) {
            // The flag is set before the effect starts, so a chain leading back to this cell
            // through lineAt cannot start it twice.
            t->triggered = true;
            b_.doSpecialTileEliminate(t->getTileType(), centre, 0);
        }
        // The line itself is cleared in any case, whether the centre was empty, plain or special.
        b_.doLinearEliminate(centre, horizontal);
    };
    switch (kind) {
        case 1:
            remove(a);
            remove(b);
            b_.doLinearEliminate(b, true);
            b_.doLinearEliminate(b, false);
            break;
        case 2:
            remove(a);
            remove(b);
            // Three horizontal lines, one above another: with b at (4,5) the centres are (4,4),
            // (4,5) and (4,6). Kind 3 does the same with vertical lines side by side.
            for (int dy : {-1, 0, 1}) lineAt({b.x, b.y + dy}, true);
            break;
        case 3:
            remove(a);
            remove(b);
            for (int dx : {-1, 0, 1}) lineAt({b.x + dx, b.y}, false);
            break;
        case 4: case 5: case 6: case 13: {
            // Either tile may be the sweep, so the roles are sorted out by type; if b is not
            // SameColor, a is assumed to be. Nothing is removed here because sweepSameColour
            // eliminates origin in its queued action, then turns the matching tiles into the
            // partner's type.
            const bool bSweep = typeB == T::SameColor;
            const MapLocation origin = bSweep ? b : a;
            const int otherType = bSweep ? typeA : typeB;
            doSameColorConvert(origin, b_.getSameColorEliminateLocations(origin, colour), otherType);
            break;
        }
        case 7:
            remove(a);
            // b is left in place for this call, which gets it as the centre; only a is removed
            // beforehand.
            b_.doSuperSquareEliminate(b);
            break;
        case 8:
            remove(a);
            remove(b);
            doAllTileEliminate();
            break;
        case 9: case 10: case 11: {
            // Neither tile is removed here: strikeLightning eliminates origin with the last bolt
            // and sets off other along with the up to five converted tiles.
            const bool bLightning = typeB == T::Lightning;
            const MapLocation origin = bLightning ? b : a;
            const MapLocation other = bLightning ? a : b;
            const int otherType = bLightning ? typeA : typeB;
            doLightningConvert(origin, other, getLightningAffectLocations(origin, other, 5, Convert), otherType);
            break;
        }
        case 12:
            remove(a);
            // b serves as origin and disappears with the last of up to 15 strikes, while a, passed
            // as other, is already removed above because Eliminate never touches other.
            doLightningEliminate(b, a, getLightningAffectLocations(b, a, 15, Eliminate));
            break;
        default:
            // Also reached for kind 0, a pair without a table row: only a is removed and b stays
            // on the board.
            remove(a);
            break;
    }
}

// ---- conversion ----

void BoardEffects::convertTileType(const MapLocation& location, int type, bool raise) {
    T* t = b_.tileAt(location);
    if (!t) return;
    // The type changes at once; the conversion animation ("feng", then
    // "liang") only shows it.
    ++b_.pendingConversions_;
    b_.events_.record({.kind = BoardEventKind::ConvertGlow, .cell = location});
    b_.showConversion(t);
    // Only the type changes; the tile keeps the colour it had.
    t->setTileType(type, t->getTileColor());
    t->changeType = true;
    if (raise) t->setGlobalZOrder(1);
    --b_.pendingConversions_;
    b_.playEffect(sound::kConvert);
}

}  // namespace larder
