#pragma once
// The picture of an item by its id, for every screen that shows one (the
// panels, the map, and the board presenting a booster).
#include <string>

namespace larder {

// "QD_tishi_Icon_<id>.png" when large, "item_icon_<id>.png" otherwise.
std::string itemImageName(int id, bool large);

}  // namespace larder
