#include "board/elements/BarrierElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementMap.h"
#include "data/DBCManage.h"
#include "data/TableId.h"
#include "engine/media/Sprite.h"
#include "engine/media/tmx/TMXMapInfo.h"

namespace larder {

namespace {

// Above the tiles and the ice, below the effects.
constexpr int kBarrierLayerZ = 11;

// The sprite frame of a wall kind from the barrier table: column 1 for a
// horizontal edge, 2 for a vertical one; "" for a kind without a row.
std::string barrierFrameName(int kind, BarrierDirection direction) {
    DBC* table = DBCManage::getInstance()->getDataBase(table::kBarriers);
    const DBC::DBC_FIELD* row = table ? table->search(kind) : nullptr;
    const int column = direction == BarrierHorizontal ? 1 : 2;
    if (!row || column >= table->getColumnCount() || table->getColumnType(column) != DBC::kTypeString) return "";
    const char* name = row[column].toString();
    return name ? name : "";
}

}  // namespace

void BarrierElement::readMap(const ElementMap& map) {
    board().events().record({.kind = BoardEventKind::ReadElements, .text = name()});
    grid_.clear();
    outside_ = 0;
    const eng::TMXMapInfo* info = map.info();
    const eng::TMXObjectGroup* group = info ? info->getObjectGroup("barriers") : nullptr;
    if (!group) return;
    const eng::Size tile = info->getTileSize();
    const int rows = static_cast<int>(info->getMapSize().height);
    for (const eng::Value& object : group->getObjects()) {
        BarrierObjectData data;
        if (!BarrierGrid::parse(object.asValueMap(), rows, tile.width, tile.height, data)) continue;
        outside_ += grid_.lay(data);
    }
    draw();
}

void BarrierElement::draw() {
    // An undrawn board (bots, replays) keeps the walls without pictures.
    if (!board().isShown()) return;
    if (!layer_) {
        layer_ = eng::Node::create();
        board().addChild(layer_, kBarrierLayerZ);
    }
    for (const BarrierSegment& segment : grid_.segments()) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(barrierFrameName(segment.kind, segment.direction));
        if (!sprite) continue;
        // Hung from the cell's top-left corner: a vertical wall by its
        // middle-top, a horizontal one by its middle-left.
        sprite->setAnchorPoint(segment.direction == BarrierVertical ? eng::Vec2{0.5f, 1} : eng::Vec2{0, 0.5f});
        sprite->setPosition(MatchThreeChessBoard::positionForMapLoction(segment.location) +
                            eng::Vec2{-TileSizeHalf.x, TileSizeHalf.y});
        layer_->addChild(sprite);
    }
}

int BarrierElement::wallsAt(const MapLocation& cell) const {
    const std::array<bool, 4> w = grid_.getAroundBarriers(cell);
    return (w[0] ? 1 << DirUp : 0) | (w[2] ? 1 << DirDown : 0) | (w[1] ? 1 << DirLeft : 0) |
           (w[3] ? 1 << DirRight : 0);
}

void BarrierElement::setWall(int x, int y, BarrierDirection d, bool wall) { grid_.set(x, y, d, wall); }

void BarrierElement::setWalls(const MapLocation& cell, int bits) {
    if (!MatchThreeChessBoard::isValid(cell)) return;
    grid_.set(cell.x, cell.y, BarrierHorizontal, (bits & (1 << DirUp)) != 0);
    grid_.set(cell.x, cell.y, BarrierVertical, (bits & (1 << DirLeft)) != 0);
    grid_.set(cell.x, cell.y + 1, BarrierHorizontal, (bits & (1 << DirDown)) != 0);
    grid_.set(cell.x + 1, cell.y, BarrierVertical, (bits & (1 << DirRight)) != 0);
}

bool BarrierElement::blocksPassage(const MapLocation& from, const MapLocation& to) const {
    return !grid_.empty() && grid_.wallBetween(from, to);
}

}  // namespace larder
