/*
 * Puts the item id, unpadded, into one of two file name patterns.
 */
#include "data/ItemImage.h"

#include <fmt/format.h>

namespace larder {

std::string itemImageName(int id, bool large) {
    return large ? fmt::format("QD_tishi_Icon_{}.png", id) : fmt::format("item_icon_{}.png", id);
}

}  // namespace larder
