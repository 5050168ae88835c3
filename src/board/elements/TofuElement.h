#pragma once
// Soybeans and tofu: three or more soybeans matched together become one
// tofu, on the swapped cell when the player's swap made the group, else on
// a cell of the group drawn from the board's generator.
#include <vector>

#include "board/elements/BoardElement.h"

namespace larder {

class ActionBase;

class TofuElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "tofu"; }
    // The action that makes the tofu, decided while the group still stands
    // (its first cell holds a soybean); null when the group makes none.
    ActionBase* generateTofuTile(const std::vector<MapLocation>& group, const MapLocation& location);
};

}  // namespace larder
