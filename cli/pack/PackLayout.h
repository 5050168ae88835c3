#pragma once
// Shelf placement of rectangles in one texture.
#include <vector>

namespace pack {

struct Item {
    int w = 0, h = 0;
};
struct Place {
    int x = 0, y = 0, w = 0, h = 0;
};

// Places every item (in input order of `out`) with `gap` pixels between
// neighbours and around the border. Tries power-of-two sizes from small to
// `maxSide`; false when nothing up to maxSide x maxSide holds them all.
bool layout(const std::vector<Item>& items, int gap, int maxSide, std::vector<Place>* out, int* width, int* height);

}  // namespace pack
