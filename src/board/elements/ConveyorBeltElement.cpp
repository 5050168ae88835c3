/*
 * Builds the belts from the level map and shifts the tiles on them once per turn step. Reading
 * collects the pieces first, then links each one to the cell that receives its tile, and keeps the
 * result only if the links form closed circuits; otherwise belts_ is emptied and refusal_ holds
 * the reason. The turn step relies on that check: it records the transfers, rewrites the grid at
 * once, and then queues moves that bring the tiles to their new cells on screen.
 */
#include "board/elements/ConveyorBeltElement.h"

#include <cstdlib>

#include <fmt/format.h>

#include "actions/ShellAction.h"
#include "actions/WrapAction.h"
#include "actions/ActionList.h"
#include "board/MatchThreeChessBoard.h"
#include "board/SeparateMoveBy.h"
#include "board/elements/ElementMap.h"
#include "board/elements/MapObject.h"
#include "data/DBCManage.h"
#include "data/MatchThreeData.h"
#include "data/TableId.h"
#include "engine/core/Actions.h"
#include "engine/media/Sprite.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "engine/media/tmx/TMXObjectGroup.h"

namespace larder {

namespace {

std::string cellText(const MapLocation& l) { return fmt::format("{},{}", l.x, l.y); }

// Every piece must hand its tile to a piece of the belt, and no piece may
// receive two: then a step is a permutation of the belt cells, so no tile is
// lost, doubled or written off the board.
std::string checkCircuits(const std::map<MapLocation, ConveyorBeltObjectData>& belts) {
    std::map<MapLocation, MapLocation> receivedFrom;
    for (const auto& [cell, piece] : belts) {
        if (piece.next.isNull())
            return fmt::format("belt piece at {} hands its tile nowhere (a start piece without its partner, or "
                               "pointing off the board)",
                               cellText(cell));
        // A target without a piece would have its own tile overwritten, since nothing carries that
        // tile on.
        if (!belts.count(piece.next))
            return fmt::format("belt piece at {} hands its tile to {}, which is not a belt cell", cellText(cell),
                               cellText(piece.next));
        // A failed emplace keeps the earlier entry, so it->second is the first giver. With A to C
        // and then B to C, B's turn reports A, B and C.
        auto [it, fresh] = receivedFrom.emplace(piece.next, cell);
        if (!fresh)
            return fmt::format("belt pieces at {} and {} both hand their tiles to {}", cellText(it->second),
                               cellText(cell), cellText(piece.next));
    }
    return {};
}

}  // namespace

void ConveyorBeltElement::readMap(const ElementMap& map) {
    belts_.clear();
    refusal_.clear();
    const eng::TMXMapInfo* info = map.info();
    const eng::TMXObjectGroup* group = info ? info->getObjectGroup("conveyor_belt") : nullptr;
    if (!group) return;
    // Keeps the first reason and drops later ones. An empty text changes nothing, which lets the
    // result of checkCircuits be passed in directly.
    auto refuse = [this](std::string why) {
        if (refusal_.empty()) refusal_ = std::move(why);
    };
    const int firstGid = info->getFirstGid("conveyor_belt");
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kConveyorBelts);
    // Neither of these two checks returns; the loop below stops before its first piece once a
    // reason is set, so a null table is not searched. Four columns are needed because row[3] is
    // read.
    if (firstGid < 0) refuse("the map has belt pieces but no tileset \"conveyor_belt\"");
    if (!table || table->getColumnCount() < 4) refuse("the map has belt pieces but the belt table is missing");
    std::map<int, MapLocation> starts, ends;
    for (const eng::Value& v : group->getObjects()) {
        if (!refusal_.empty()) break;
        const MapObject o = MapObject::read(*info, v.asValueMap(), firstGid);
        if (!board().isValidLocation(o.cell)) {
            refuse(fmt::format("belt piece at {} is not on a board cell", cellText(o.cell)));
            break;
        }
        const DBC::DBC_FIELD* row = table->search(o.localId);
        if (!row) {
            refuse(fmt::format("belt piece at {}: no belt table row for tile {}", cellText(o.cell), o.localId));
            break;
        }
        ConveyorBeltObjectData d;
        d.location = o.cell;
        d.tileId = o.localId;
        d.value = row[1].toInt();
        d.direction = row[2].toInt();
        if (table->getColumnType(3) == DBC::kTypeString && row[3].toString()) d.frameName = row[3].toString();
        // "s3" gives a start piece numbered 3, "e3" an end piece numbered 3. Any first letter but
        // 's' makes an end, and a name without digits after that letter gets 0, which leaves the
        // piece unpaired.
        if (!o.name.empty()) {
            d.isStart = o.name[0] == 's';
            d.matchId = std::atoi(o.name.c_str() + 1);
        }
        if (d.direction < DirUp || d.direction > DirRight) {
            refuse(fmt::format("belt piece at {}: direction {} is not up, down, left or right", cellText(o.cell),
                               d.direction));
            break;
        }
        if (belts_.count(o.cell)) {
            refuse(fmt::format("two belt pieces on {}", cellText(o.cell)));
            break;
        }
        // Starts and ends are numbered separately, so one of each may share a number, but two of
        // the same side may not. The starts are collected just to find such duplicates; linking
        // looks up the ends.
        if (d.matchId > 0) {
            std::map<int, MapLocation>& side = d.isStart ? starts : ends;
            if (!side.emplace(d.matchId, o.cell).second) {
                refuse(fmt::format("two belt {} pieces numbered {} ({} and {})", d.isStart ? "start" : "end",
                                   d.matchId, cellText(side[d.matchId]), cellText(o.cell)));
                break;
            }
        }
        belts_[o.cell] = d;
    }
    // Linking waits until every piece is read, because a start may come before its end in the
    // map's objects.
    if (refusal_.empty()) {
        for (auto& [cell, piece] : belts_) {
            // A numbered start ignores its direction when choosing the receiver. An end piece
            // passes its tile to the neighbour it points at, like a plain piece.
            if (piece.isStart && piece.matchId > 0) {
                auto it = ends.find(piece.matchId);
                piece.next = it == ends.end() ? MapLocation::NullLocation : it->second;
            } else {
                piece.next = getNeighbouringLocation(cell, piece.direction);
            }
        }
        refuse(checkCircuits(belts_));
    }
    // A refused belt is dropped whole, so turnStep() answers None while refusal() still gives the
    // reason.
    if (!refusal_.empty()) {
        belts_.clear();
        return;
    }
    placePieces();
}

void ConveyorBeltElement::placePieces() {
    if (!layer_) {
        layer_ = eng::Node::create();
        board().addChild(layer_, 1);
    }
    for (const auto& [cell, piece] : belts_) {
        // A piece without a frame name is not drawn but still carries tiles.
        if (piece.frameName.empty()) continue;
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(piece.frameName);
        if (!sprite) continue;
        sprite->setPosition(MatchThreeChessBoard::positionForMapLoction(cell));
        layer_->addChild(sprite);
    }
}

const ConveyorBeltObjectData* ConveyorBeltElement::beltAt(const MapLocation& cell) const {
    auto it = belts_.find(cell);
    return it == belts_.end() ? nullptr : &it->second;
}

// Reads the grid without changing it, so it has to run before the first setTileAt of a step.
std::vector<ConveyorBeltElement::SeparateMoveInfo> ConveyorBeltElement::transfers() const {
    std::vector<SeparateMoveInfo> out;
    out.reserve(belts_.size());
    for (const auto& [cell, piece] : belts_)
        out.push_back({board().tileAt(cell), cell, piece.next, piece.isStart && piece.matchId > 0});
    return out;
}

void ConveyorBeltElement::runTurnStep() {
    // A won level stands still while its bonus plays.
    if (belts_.empty() || board().isComplete()) return;
    const float duration = MatchThreeData::getParaValue(DBC_PARA_BELT_TIME);
    const std::vector<SeparateMoveInfo> moves = transfers();
    // The order of these writes does not matter, as each tile was recorded beforehand. On a ring
    // A, B, C holding 1, 2 and nothing, B gets 1, C gets 2 and A becomes empty; null tiles are
    // written too, or the old tile would stay behind.
    for (const SeparateMoveInfo& m : moves) board().setTileAt(m.to, m.tile);
    WrapAction* step = WrapAction::create();
    for (const SeparateMoveInfo& m : moves) {
        if (!m.tile) continue;
        const eng::Vec2 to = MatchThreeChessBoard::positionForMapLoction(m.to);
        eng::Action* move = nullptr;
        // Both lookups find a piece, because checkCircuits accepts only targets that are belt
        // cells. The two directions are those of the piece left and the piece entered.
        if (m.jump)
            move = board().createSeparateMove(m.tile, duration, to, belts_.at(m.from).direction,
                                              belts_.at(m.to).direction);
        else
            move = eng::MoveTo::create(duration, to);
        if (ShellAction* shell = ShellAction::create(m.tile, move, false)) step->pushBack(shell);
    }
    board().getActionList()->pushFront(step);
}

}  // namespace larder
