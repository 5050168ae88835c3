#pragma once
// Soup: the lowest rows of the board's used area lie under soup; some spawn
// points produce only there, and falling ends above it.
#include "board/elements/BoardElement.h"

namespace larder {

class SoupElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "soup"; }
    void store(ElementSnapshot& snapshot) const override;
    void restore(const ElementSnapshot& snapshot) override;
    void readMap(const ElementMap& map) override;
    bool empty() const override { return rows_ == 0; }

    int rows() const { return rows_; }
    void setRows(int rows) { rows_ = rows < 0 ? 0 : rows; }
    bool inSoup(const MapLocation& cell) const;

private:
    int rows_ = 0;
};

}  // namespace larder
