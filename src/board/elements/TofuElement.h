#pragma once
// Soybeans and tofu: a group matched next to soybeans turns one of them into
// tofu.
#include <vector>

#include "board/elements/BoardElement.h"

namespace larder {

class TofuElement : public BoardElement {
public:
    using BoardElement::BoardElement;
    const char* name() const override { return "tofu"; }
    // A group was removed (at `location` when the player's swap made it).
    void groupRemoved(const std::vector<MapLocation>& group, const MapLocation& location);
};

}  // namespace larder
