#include "board/elements/SoupElement.h"

#include <algorithm>

#include "board/CustomProduceManager.h"
#include "board/MatchThreeChessBoard.h"
#include "board/elements/ElementSnapshot.h"
#include "board/view/Soup.h"
#include "engine/media/Sprite.h"

namespace larder {

namespace {
constexpr int kSoupZ = 6;
constexpr float kRiseDuration = 0.5f;
// The surface's wave stands this far above the top of the covered rows.
constexpr float kSurfaceDip = 23;
}  // namespace

void SoupElement::readMap(const ElementMap&) {
    board().events().record({.kind = BoardEventKind::ReadElements, .text = name()});
    const CustomProduceManager* produce = board().getProduceManager();
    active_ = board().hasStockpot() || (produce && produce->canProduceType({MatchThreeTile::Stockpot, 0}));
    if (!active_ || !board().isShown()) return;
    soup_ = Soup::create();
    board().addChild(soup_, kSoupZ);
    soup_->setPosition({0, 0});
    soup_->setVisible(false);
    soup_->setSize({MatchThreeChessBoard::kColumns * TileSize.width, static_cast<float>(rowsBelowMap()) * TileSize.height});
    // The soup shows over the playing field and the row above it only.
    auto cellSprite = [this](const MapLocation& l) {
        if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("base_0_15.png")) {
            s->setPosition(MatchThreeChessBoard::positionForMapLoction(l));
            soup_->getStencilNode()->addChild(s);
        }
    };
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x) {
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (board().isValidLocation({x, y})) cellSprite({x, y});
        cellSprite({x, -1});
    }
}

int SoupElement::rowsBelowMap() const { return 8 - board().getMapMaxY(); }

float SoupElement::surfaceHeight() const {
    return static_cast<float>(rows_) * TileSize.height - kSurfaceDip + static_cast<float>(rowsBelowMap()) * TileSize.height;
}

void SoupElement::setRows(int rows) {
    rows_ = std::clamp(rows, 0, MatchThreeChessBoard::kRows);
    if (!soup_) return;
    soup_->setVisible(rows_ > 0);
    soup_->resetHeight(rows_ > 0 ? surfaceHeight() : static_cast<float>(rowsBelowMap()) * TileSize.height);
}

void SoupElement::collectSoup() {
    if (rows_ >= MatchThreeChessBoard::kRows) return;
    // The soup covers at most every row of the map: with b rows below the
    // map, b + rows never passes the board's nine.
    const int below = rowsBelowMap();
    rows_ = std::min(rows_ + 1, MatchThreeChessBoard::kRows - below);
    if (!soup_) return;
    soup_->setVisible(true);
    soup_->rise(kRiseDuration, surfaceHeight());
}

bool SoupElement::inSoup(const MapLocation& cell) const {
    if (rows_ <= 0) return false;
    const int bottom = board().getMapMaxY();
    return cell.y >= std::max(0, bottom - rows_ + 1) && cell.y <= bottom;
}

void SoupElement::store(ElementSnapshot& snapshot) const { snapshot.family[name()] = {rows_}; }

void SoupElement::restore(const ElementSnapshot& snapshot) {
    auto it = snapshot.family.find(name());
    if (it != snapshot.family.end() && !it->second.empty()) setRows(it->second[0]);
}

}  // namespace larder
