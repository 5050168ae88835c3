// Level loading: the record's columns, the map's layers and groups, spawn
// points, the background lattice and the fresh-board guarantee.
#include <fmt/format.h>

#include "board/CustomProduceManager.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/elements/ElementMap.h"
#include "data/GameData.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/tmx/TMXLayer.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "engine/media/tmx/TMXTiledMap.h"
#include "util/RandomFactory.h"

namespace larder {

namespace {

using T = MatchThreeTile;

// Local ids of the "tiles_2" tileset.
ProduceTypeKey tiles2Tile(int localId) {
    switch (localId) {
        case 2: return {T::Water, 1};
        case 3: return {T::WaterJet, 0};
        case 13: return {T::Bamboo, 1};
        case 14: return {T::Bamboo, 2};
        case 15: return {T::Bamboo, 3};
        case 16: return {T::Soybean, 0};
        case 17: return {T::Tofu, 0};
        case 18: return {T::Shrimp, 0};
        case 19: return {T::ShrimpInjector, 1};
        case 20: return {T::Stockpot, 0};
        default: return {0, 0};
    }
}

}  // namespace

int MatchThreeChessBoard::getFirstGid(const eng::TMXMapInfo* mapInfo, const std::string& name) {
    return mapInfo ? mapInfo->getFirstGid(name) : -1;
}

void MatchThreeChessBoard::initRule() {
    colors_.clear();
    for (int c = 1; c <= 6; ++c)
        if (record_.isSet(c)) colors_.push_back(c);
    mapFileName_ = record_.mapFile;
    steps_ = static_cast<int>(record_.column(LevelRecord::kStepColumn));
    rule_ = MatchThreeRule::create(record_, this);
    addChild(rule_);
    complete_ = rule_->isComplete();
}

void MatchThreeChessBoard::initCaches() {
    if (tilePool_) return;
    // The skeleton pools first: tiles made in advance wear nothing, but a
    // tile handed out takes its attachments from them at once.
    if (shown_) view_.pools.create(this);
    tilePool_ = NodeFreeList<MatchThreeTile>::create([this] { return MatchThreeTile::create(this); }, 91);
    addChild(tilePool_, 7);
    events_.record({.kind = BoardEventKind::InitCaches});
}

void MatchThreeChessBoard::createMap() {
    grid_.clear();
    initCaches();
    std::string error;
    eng::TMXTiledMap* map = mapFileName_.empty() ? nullptr : eng::TMXTiledMap::create(mapFileName_, &error);
    if (!map) {
        mapError_ = fmt::format("map \"{}\" not read: {}", mapFileName_, error.empty() ? "no file" : error);
    } else if (map->getMapSize().width < kColumns || map->getMapSize().height < kRows) {
        mapError_ = fmt::format("map \"{}\" is {} x {}, smaller than 9 x 9; missing cells are holes", mapFileName_,
                                map->getMapSize().width, map->getMapSize().height);
    }
    const eng::TMXMapInfo* info = map ? map->getMapInfo() : nullptr;
    createCustomSpawnPoint(info);
    setupTiles(map, info);
    // After setupTiles: normal spawn points of the "spawn" layer replace
    // custom ones on the same cell.
    loadWarnings_ = produce_->checkProduceLists(colors_);
    events_.record({.kind = BoardEventKind::ReadElements, .text = "flamer"});
    view_.baseBatch = shown_ ? eng::SpriteBatchNode::create("bases.png", 81) : nullptr;
    if (view_.baseBatch) addChild(view_.baseBatch, 0);
    createBase(view_.baseBatch);
    elements_.readMap(ElementMap(map, info));
    events_.record({.kind = BoardEventKind::ReadElements, .text = "conveyor belt"});
    complete_ = rule_->isComplete();
    initChessBoardTiles();
}

void MatchThreeChessBoard::createCustomSpawnPoint(const eng::TMXMapInfo* mapInfo) {
    produce_ = CustomProduceManager::create(rule_, mapInfo, random_);
    addChild(produce_);
    produce_->parseMap();
}

void MatchThreeChessBoard::setupTiles(eng::TMXTiledMap* map, const eng::TMXMapInfo* mapInfo) {
    eng::TMXLayer* tileLayer = map ? map->getLayer("tile") : nullptr;
    eng::TMXLayer* spawnLayer = map ? map->getLayer("spawn") : nullptr;
    const int tiles2 = getFirstGid(mapInfo, "tiles_2");
    GameData::getInstance()->tilesFirstGid = tiles2;
    if (!iceLayer_) {
        iceLayer_ = eng::Node::create();
        addChild(iceLayer_, 3);
        markerLayer_ = eng::Node::create();
        addChild(markerLayer_, 4);
    }
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const MapLocation loc{x, y};
            const int code = tileLayer ? tileLayer->getTileGIDAt(x, y) : 0;
            grid_.setCellCode(loc, code);
            grid_.setRandomCell(loc, false);
            int type = 0, colour = 0;
            if (code == 2) {
                type = T::Ordinary;
            } else if (code == 4 || code == 5 || code == 6 || code == 8) {
                type = code == 4 ? T::Horizontal : code == 5 ? T::Vertical : code == 6 ? T::Square : T::Lightning;
            } else if (code == 7) {
                type = T::SameColor;
            } else if (code >= 14 && code <= 19) {
                type = T::Ordinary;
                colour = code - 13;
            } else if (code >= 20 && code <= 43) {
                static constexpr int kKinds[] = {T::Horizontal, T::Vertical, T::Square, T::Lightning};
                type = kKinds[(code - 20) / 6];
                colour = (code - 20) % 6 + 1;
            } else if (code >= 44 && code <= 46) {
                type = T::Wooden;
                colour = code - 43;
            } else if (code == 47) {
                type = T::Pepper;
            } else if (code >= 52 && tiles2 > 0 && code >= tiles2) {
                const ProduceTypeKey t = tiles2Tile(code - tiles2 + 1);
                type = t.first;
                colour = t.second;
                if (type == T::Stockpot) hasStockpot_ = true;
            }
            if ((code == 2 || code == 4 || code == 5 || code == 6 || code == 8)) {
                colour = randTileColor();
                grid_.setRandomCell(loc, true);
            }
            MatchThreeTile* tile = nullptr;
            if (type != 0) {
                tile = getFreeTile();
                tile->setTileType(type, colour);
                tile->setPosition(positionForMapLoction(loc));
                setTileAt(loc, tile);
            }
            const int spawn = spawnLayer ? spawnLayer->getTileGIDAt(x, y) : 0;
            if (spawn == 3) {
                produce_->addNormalProduce(loc, record_);
            }
        }
    }
    // The cells' elements (locks, ice, oil, pepper exits, ...) are read
    // after the tiles by their processors (createMap).
    complete_ = rule_->isComplete();
    computeMapBounds();
}

void MatchThreeChessBoard::createBase(eng::Node* node) {
    // Corner codes of the 10 x 10 lattice: which of the four cells around a
    // point exist (8 below-left, 4 below-right, 2 above-left, 1 above-right).
    std::string codes;
    for (int py = 0; py <= kRows; ++py)
        for (int px = 0; px <= kColumns; ++px) {
            auto exists = [this](int x, int y) { return isValidLocation({x, y}); };
            const int code = (exists(px - 1, py) ? 8 : 0) | (exists(px, py) ? 4 : 0) |
                             (exists(px - 1, py - 1) ? 2 : 0) | (exists(px, py - 1) ? 1 : 0);
            codes += fmt::format("{}{}", codes.empty() ? "" : ",", code);
        }
    events_.record({.kind = BoardEventKind::CreateBase, .text = codes});
    if (node) createBase(node, "base", kColumns, kRows, grid_.cellCodes());
}

bool MatchThreeChessBoard::isFreshBoard() const {
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const MatchThreeTile* t = grid_.cells()[x][y];
            if (!t || t->getTileColor() == T::ColorNone) continue;
            std::vector<MapLocation> group;
            getMatchTiles(group, {x, y});
            if (group.size() >= 3) return false;
        }
    return !isDeadLock();
}

void MatchThreeChessBoard::initChessBoardTiles() {
    freshAttempts_ = 0;
    while (!isFreshBoard()) {
        if (freshAttempts_ >= kFreshBoardAttempts) {
            recolourFallback();
            freshAttempts_ = -1;
            break;
        }
        ++freshAttempts_;
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y) {
                MatchThreeTile* t = grid_.cells()[x][y];
                const int code = grid_.cellCodes()[x][y];
                if (!t || code < 1 || code > 8 || t->getTileColor() == T::ColorNone) continue;
                t->setTileType(t->getTileType(), randTileColor());
            }
    }
    searchPromptMatch();
}

// Colours the random cells one by one in row order (top row first, left to
// right), each with the first colour, from a random start, that closes no
// line with the cells whose colour is already final: the random cells
// coloured before it (left of it and above it) and the map's fixed tiles.
// The right and lower random neighbours still hold their last random
// colours and do not count: each of them looks back at this cell in its
// turn. Left and above rule out at most two colours, so with three colours
// or more (the least a record may have) a line-free choice always exists;
// only fixed tiles to the right or below can leave none, and then the
// colour that is line-free towards left and above is kept. A deal that is
// line-free but has no move is dealt again a few times; what is left
// without a move goes to the start's dead-lock check (shuffle, else lost).
void MatchThreeChessBoard::recolourFallback() {
    for (int attempt = 0; attempt < kFallbackDeals; ++attempt) {
        colourWithoutLines();
        if (!isDeadLock()) return;
    }
}

void MatchThreeChessBoard::colourWithoutLines() {
    auto recoloured = [this](int x, int y) {
        const MatchThreeTile* t = grid_.cells()[x][y];
        const int code = grid_.cellCodes()[x][y];
        return t && code >= 1 && code <= 8 && t->getTileColor() != T::ColorNone;
    };
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            if (!recoloured(x, y)) continue;
            MatchThreeTile* t = grid_.cells()[x][y];
            // Final: coloured earlier in this pass, or a tile the pass never changes.
            auto settled = [&](int cx, int cy) {
                if (!isValid(MapLocation{cx, cy})) return false;
                return cy < y || (cy == y && cx < x) || !recoloured(cx, cy);
            };
            auto lineWith = [&](bool fixedAhead) {
                auto same = [&](int dx, int dy) {
                    const int cx = x + dx, cy = y + dy;
                    if (!settled(cx, cy)) return false;
                    const bool ahead = cy > y || (cy == y && cx > x);
                    if (ahead && !fixedAhead) return false;
                    const MatchThreeTile* o = tileAt({cx, cy});
                    return o && o->isMatch(t);
                };
                return (same(-1, 0) && same(-2, 0)) || (same(-1, 0) && same(1, 0)) || (same(1, 0) && same(2, 0)) ||
                       (same(0, -1) && same(0, -2)) || (same(0, -1) && same(0, 1)) || (same(0, 1) && same(0, 2));
            };
            const int n = static_cast<int>(colors_.size());
            const int start = random_->randomIndex(n);
            int chosen = -1, behindOnly = -1;
            for (int i = 0; i < n && chosen < 0; ++i) {
                const int c = colors_[static_cast<std::size_t>((start + i) % n)];
                t->setTileType(t->getTileType(), c);
                if (!lineWith(true))
                    chosen = c;
                else if (behindOnly < 0 && !lineWith(false))
                    behindOnly = c;
            }
            if (chosen < 0) chosen = behindOnly >= 0 ? behindOnly : colors_[static_cast<std::size_t>(start)];
            t->setTileType(t->getTileType(), chosen);
        }
}

}  // namespace larder
