#pragma once
// The flight of collected rewards into the map: each reward cell's icon
// flies to the bag (tickets, the unlimited ticket, boosters), the gold or
// the diamond counter, which answer with a sound and a bounce; then the
// labels refresh and the reward panel closes. The items were credited
// before (by whoever opened the reward panel); only the unlimited ticket of
// the first visit is used here, at once, and flies to the ticket counter.
#include <vector>

#include "panels/Items.h"

namespace eng {
class Node;
class SkeletonAnimation;
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

class ActionList;

// The payload of "ev_items_collect": the reward panel's cells (each with a
// child "icon") and the (item id, count) pairs they show, in one order.
struct ItemCollectData {
    std::vector<eng::ui::Widget*> cells;
    items::ItemList items;
};

namespace items {

// Whether an item flies into the bag when collected.
bool goesToBag(int id);

// Queues the flights at the front of `list` (before anything queued), then
// "ev_update_ui" and, 0.3 s later, "ev_close_reward". Returns the number of
// icons that fly.
int collectItems(eng::Node* host, ActionList* list, const ItemCollectData& data, eng::Node* bagButton,
                 eng::SkeletonAnimation* bagAnimation, eng::Node* goldFrame, eng::Node* diamondFrame);

}  // namespace items

}  // namespace larder
