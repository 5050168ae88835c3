// The walls of a level: read from the map's "barriers" polylines, asked by
// every move of a tile (swaps, falls, slides, the legal-move search).
#include "board/MatchThreeChessBoard.h"
#include "data/DBCManage.h"
#include "data/TableId.h"
#include "engine/media/Sprite.h"
#include "engine/media/tmx/TMXObjectGroup.h"
#include "engine/media/tmx/TMXTiledMap.h"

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

void MatchThreeChessBoard::createBarriers(eng::TMXTiledMap* map) {
    barrierGrid_.clear();
    barriersOutside_ = 0;
    eng::TMXObjectGroup* group = map ? map->getObjectGroup("barriers") : nullptr;
    if (!group) return;
    if (!barrierLayer_) {
        barrierLayer_ = eng::Node::create();
        addChild(barrierLayer_, kBarrierLayerZ);
    }
    const eng::Size tile = map->getTileSize();
    const int rows = static_cast<int>(map->getMapSize().height);
    for (const eng::Value& object : group->getObjects()) {
        BarrierObjectData data;
        if (!BarrierGrid::parse(object.asValueMap(), rows, tile.width, tile.height, data)) continue;
        barriersOutside_ += barrierGrid_.lay(data);
    }
    for (const BarrierSegment& segment : barrierGrid_.segments()) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(barrierFrameName(segment.kind, segment.direction));
        if (!sprite) continue;
        // Hung from the cell's top-left corner: a vertical wall by its
        // middle-top, a horizontal one by its middle-left.
        sprite->setAnchorPoint(segment.direction == BarrierVertical ? eng::Vec2{0.5f, 1} : eng::Vec2{0, 0.5f});
        sprite->setPosition(positionForMapLoction(segment.location) + eng::Vec2{-TileSizeHalf.x, TileSizeHalf.y});
        barrierLayer_->addChild(sprite);
    }
}

void MatchThreeChessBoard::getAroundBarriers(const MapLocation& l, bool out[4]) const {
    const std::array<bool, 4> walls = barrierGrid_.getAroundBarriers(l);
    for (int i = 0; i < 4; ++i) out[i] = walls[static_cast<std::size_t>(i)];
}

int MatchThreeChessBoard::getAroundBarriers(const MapLocation& l) const {
    const std::array<bool, 4> w = barrierGrid_.getAroundBarriers(l);
    return (w[0] ? 1 << DirUp : 0) | (w[2] ? 1 << DirDown : 0) | (w[1] ? 1 << DirLeft : 0) |
           (w[3] ? 1 << DirRight : 0);
}

void MatchThreeChessBoard::setAroundBarriers(const MapLocation& l, int bits) {
    if (!isValid(l)) return;
    barrierGrid_.set(l.x, l.y, BarrierHorizontal, (bits & (1 << DirUp)) != 0);
    barrierGrid_.set(l.x, l.y, BarrierVertical, (bits & (1 << DirLeft)) != 0);
    barrierGrid_.set(l.x, l.y + 1, BarrierHorizontal, (bits & (1 << DirDown)) != 0);
    barrierGrid_.set(l.x + 1, l.y, BarrierVertical, (bits & (1 << DirRight)) != 0);
}

}  // namespace larder
