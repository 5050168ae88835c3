#include "board/elements/IceElement.h"

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/elements/ElementMap.h"
#include "board/elements/ElementSnapshot.h"

namespace larder {

void IceElement::readMap(const ElementMap& map) {
    int cells = 0;
    map.forEachCode("ice", [&](const MapLocation& cell, int code) {
        if (code >= 1 && code <= 51 && code - 8 > 0) {
            setLevel(cell, code - 8);
            ++cells;
        }
    });
    if (MatchThreeRule* rule = board().getRule()) rule->setNumber(ClearIce, cells);
}

int IceElement::levelAt(const MapLocation& cell) const {
    if (ice_.empty()) return 0;
    auto it = ice_.find(cell);
    return it == ice_.end() ? 0 : it->second;
}

void IceElement::setLevel(const MapLocation& cell, int level) {
    if (!MatchThreeChessBoard::isValid(cell)) return;
    if (level <= 0)
        ice_.erase(cell);
    else
        ice_[cell] = level;
}

bool IceElement::takeHit(const MapLocation& cell, HitKind kind) {
    if (kind != HitKind::Eliminated) return false;
    auto it = ice_.find(cell);
    if (it == ice_.end()) return false;
    if (--it->second > 0) return true;
    ice_.erase(it);
    MatchThreeRule* rule = board().getRule();
    if (rule && rule->decrease(ClearIce))
        board().delayRunCollectTargetTileAction(ClearIce, MatchThreeChessBoard::positionForMapLoction(cell));
    return true;
}

void IceElement::store(ElementSnapshot& snapshot) const {
    auto& cells = snapshot.cells[name()];
    for (const auto& [cell, level] : ice_) cells[cell] = {level};
}

void IceElement::restore(const ElementSnapshot& snapshot) {
    ice_.clear();
    auto it = snapshot.cells.find(name());
    if (it == snapshot.cells.end()) return;
    for (const auto& [cell, values] : it->second)
        if (!values.empty()) setLevel(cell, values[0]);
}

}  // namespace larder
