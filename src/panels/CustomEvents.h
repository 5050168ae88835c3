#pragma once
// The named notifications between the board, the map and the panels. Every
// event goes through the engine's dispatcher synchronously; its payload (a
// pointer, or none) lives on the sender's stack only while the dispatch
// runs, so a listener copies what it keeps (payloadValue, payloadRecord)
// and never holds the pointer.
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Value.h"

namespace eng {
class Node;
}

namespace larder {

namespace events {

// The map and its panels.
inline constexpr const char* kShowStart = "ev_show_start";
inline constexpr const char* kCloseStart = "ev_close_start";
inline constexpr const char* kShowStore = "ev_show_store";            // value: int tab
inline constexpr const char* kShowBuy = "ev_show_buy";                // value: int goods id
inline constexpr const char* kShowNoDiamond = "ev_show_no_diamond";
inline constexpr const char* kShowNoGold = "ev_show_no_gold";
inline constexpr const char* kGiftBag = "ev_gift_bag";                // value: int gift bag id
inline constexpr const char* kUpdateGiftBagPanel = "ev_update_gift_bag_panel";
inline constexpr const char* kShowFirstLoginGiftBag = "ev_show_first_login_gift_bag";
inline constexpr const char* kShowWaitMessage = "ev_show_wait_message";
inline constexpr const char* kCloseWaitMessage = "ev_close_wait_message";
inline constexpr const char* kShowReward = "ev_show_reward";          // RewardList
inline constexpr const char* kCloseReward = "ev_close_reward";
inline constexpr const char* kItemsCollect = "ev_items_collect";      // ItemCollectData
inline constexpr const char* kNextPanel = "ev_next_panel";
inline constexpr const char* kShowTicket = "ev_show_ticket";
inline constexpr const char* kTicketChange = "ev_ticket_change";
inline constexpr const char* kTicketTick = "ev_ticket_tick";
inline constexpr const char* kShowFullTicketTip = "ev_show_full_ticket_tip";
inline constexpr const char* kShowUseItemAnim = "ev_show_use_item_anim";  // UseItemAnimData
inline constexpr const char* kShowInfinitiTicketTip = "ev_show_infiniti_ticket_tip";
inline constexpr const char* kCloseInfinitiTicketTip = "ev_close_infiniti_ticket_tip";
inline constexpr const char* kShowBag = "ev_show_bag";
inline constexpr const char* kUpdateBag = "ev_update_bag";
inline constexpr const char* kItemDesc = "ev_item_desc";              // ItemDescData
inline constexpr const char* kUpdateItems = "ev_update_items";
inline constexpr const char* kUpdateDiamond = "ev_update_diamond";
inline constexpr const char* kUpdateUI = "ev_update_ui";
inline constexpr const char* kUpdateRedPoint = "ev_update_red_point";
inline constexpr const char* kEnableGlobalTouch = "ev_enable_global_touch";  // value: bool
inline constexpr const char* kShowCheckin = "ev_show_checkin";
inline constexpr const char* kShowMissionPanel = "ev_show_mission_panel";
inline constexpr const char* kShowStars = "ev_show_stars";
inline constexpr const char* kMoreLevel = "ev_more_level";
inline constexpr const char* kScrollToLevel = "ev_scroll_to_level";  // value map "lv", "sp", "open"
inline constexpr const char* kShowSetting = "ev_show_setting";
inline constexpr const char* kShowStatement = "ev_show_statement";
inline constexpr const char* kShowCast = "ev_show_cast";
inline constexpr const char* kSetVisibleStore = "ev_set_visible_store";  // value: bool
// A screen or level still to come says so (payload: std::string record).
inline constexpr const char* kShowLater = "ev_show_later";
// The game-play layer.
inline constexpr const char* kShowPause = "ev_show_pause";
inline constexpr const char* kShowRankUp = "ev_show_rank_up";  // value: int places gained
inline constexpr const char* kCancelPrompt = "ev_cancel_prompt";
inline constexpr const char* kResetChessboard = "ev_reset_chessboard";

// Payload records.
using RewardList = std::vector<std::pair<int, int>>;  // (item id, count)
struct UseItemAnimData {
    int itemId = 0;
    eng::Node* source = nullptr;  // the picture to fly, or none
};
struct ItemDescData {
    int itemId = 0;
    float x = 0, y = 0;  // top centre of the tapped cell, world coordinates
};

// Sends `name` with a pointer to `payload` (which must outlive the call,
// as a local of the sender does).
void send(const char* name);
void send(const char* name, eng::Value& payload);
void sendPointer(const char* name, void* payload);
template <class T>
void sendRecord(const char* name, T& payload) {
    sendPointer(name, &payload);
}

// A copy of the engine value the event carries (none when it carries none).
eng::Value payloadValue(const eng::EventCustom* event);
int payloadInt(const eng::EventCustom* event, int fallback);
bool payloadBool(const eng::EventCustom* event, bool fallback);
// A copy of the record the event carries, or `fallback` without one.
template <class T>
T payloadRecord(const eng::EventCustom* event, T fallback = {}) {
    if (event == nullptr || event->getUserData() == nullptr) return fallback;
    return *static_cast<const T*>(event->getUserData());
}

}  // namespace events

}  // namespace larder
