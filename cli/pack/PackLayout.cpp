#include "PackLayout.h"

#include <algorithm>
#include <numeric>

namespace pack {

namespace {

// Shelves of the tallest pictures first; each shelf is as tall as its first.
bool tryShelves(const std::vector<Item>& items, const std::vector<std::size_t>& order, int gap, int w, int h,
                std::vector<Place>* out) {
    int x = gap, y = gap, shelf = 0;
    for (std::size_t i : order) {
        const Item& it = items[i];
        if (it.w + 2 * gap > w) return false;
        if (x + it.w + gap > w) {
            y += shelf + gap;
            x = gap;
            shelf = 0;
        }
        if (y + it.h + gap > h) return false;
        (*out)[i] = {x, y, it.w, it.h};
        x += it.w + gap;
        shelf = std::max(shelf, it.h);
    }
    return true;
}

}  // namespace

bool layout(const std::vector<Item>& items, int gap, int maxSide, std::vector<Place>* out, int* width, int* height) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return items[a].h > items[b].h; });
    out->assign(items.size(), Place{});
    // Sizes in order of area: 32x32, 64x32, 64x64, ... so the first fit is the smallest.
    for (int area = 32 * 32; area <= maxSide * maxSide; area *= 2) {
        for (int w = 32; w <= maxSide; w *= 2) {
            const int h = area / w;
            if (h < 32 || h > maxSide || h > w * 2 || w > h * 2) continue;
            if (tryShelves(items, order, gap, w, h, out)) {
                *width = w;
                *height = h;
                return true;
            }
        }
    }
    return false;
}

}  // namespace pack
