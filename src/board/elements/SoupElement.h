#pragma once
// Soup: on a level with stockpots, every destroyed stockpot raises a soup
// from the bottom of the board by one row. Under soup tiles rise instead
// of falling (1.5 times slower), and spawn points marked for soup produce
// only there.
#include "board/elements/BoardElement.h"

namespace larder {

class Soup;

class SoupElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "soup"; }
    void store(ElementSnapshot& snapshot) const override;
    // Back to the stored rows; the surface follows without rising.
    void restore(const ElementSnapshot& snapshot) override;
    // The soup is made (hidden) when the map places a stockpot or a spawn
    // point can produce one.
    void readMap(const ElementMap& map) override;
    bool empty() const override { return rows_ == 0; }

    // Whether the level can have soup at all.
    bool active() const { return active_; }
    // The rows covered, 0..9.
    int rows() const { return rows_; }
    // Sets the covered rows at once (the restore skill); the surface follows
    // without rising.
    void setRows(int rows);
    bool inSoup(const MapLocation& cell) const;
    // One row more, at most up to the board's top row; the surface rises.
    void collectSoup();
    Soup* node() const { return soup_; }

private:
    // Rows below the map's lowest valid row.
    int rowsBelowMap() const;
    float surfaceHeight() const;

    bool active_ = false;
    int rows_ = 0;
    Soup* soup_ = nullptr;
};

}  // namespace larder
