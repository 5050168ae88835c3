/*
 * Recognises the daily bag ids and draws one of them evenly after a caller's filter.
 */
#include "panels/GiftBags.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace larder::giftbags {

bool isGiftBagChaoZhi(int id) { return id >= kFirstDaily && id <= kLastDaily; }

int getRandomGift(const std::function<bool(int goodsId)>& canOpen) {
    std::vector<int> kept;
    for (int id = kFirstDaily; id <= kLastDaily; ++id)
        if (!canOpen || canOpen(id + 6)) kept.push_back(id);
    // Shuffles the list; with three kept, entry 1 swaps within 0..1 and entry 2 within 0..2.
    for (std::size_t i = 1; i < kept.size(); ++i)
        std::swap(kept[i], kept[static_cast<std::size_t>(::lrand48()) % (i + 1)]);
    return kept.empty() ? 0 : kept.front();
}

}  // namespace larder::giftbags
