/*
 * Turns a list of collected rewards into one batch of icon flights followed by a fixed tail of
 * queued actions. The loop picks a target and a sound from the item id, wraps the icon's movement
 * in a shell action and adds it to the shared wrap. The tail then refreshes the labels, waits,
 * restores the drawing order and closes the reward panel. Nodes are held as raw pointers in the
 * queued callbacks, so they must outlive the queue.
 */
#include "panels/ItemCollect.h"

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/GameAudioPlayer.h"
#include "data/GameData.h"
#include "engine/core/Actions.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Widget.h"
#include "panels/CustomEvents.h"

namespace larder::items {

namespace {

constexpr int kFlySound = 85;
constexpr int kBagSound = 88;
constexpr int kGoldSound = 86;
constexpr int kDiamondSound = 87;
constexpr float kFlight = 0.5f;

// The middle of the node's content box, whatever its anchor point, because the conversion starts
// from the node's own space.
eng::Vec2 worldCentre(eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// In `node`'s parent's space, where its MoveTo moves it.
eng::Vec2 inParentOf(eng::Node* node, eng::Vec2 world) {
    return node->getParent() != nullptr ? node->getParent()->convertToNodeSpace(world) : world;
}

}  // namespace

bool goesToBag(int id) {
    switch (id) {
        case kTicket1: case kTicket5: case kTicket30: case kInfinitiTicket:
        case kAddStep: case kSameColor: case kEnergy: return true;
        default: return false;
    }
}

int collectItems(eng::Node* host, ActionList* list, const ItemCollectData& data, eng::Node* bagButton,
                 eng::SkeletonAnimation* bagAnimation, eng::Node* goldFrame, eng::Node* diamondFrame) {
    if (list == nullptr) return 0;
    WrapAction* wrap = WrapAction::create();
    // The wrap goes in while still empty; the flights are added to it below, and the tail is
    // chained behind it at the end.
    list->pushFront(wrap);
    GameData* play = GameData::getInstance();
    int flying = 0;
    // Cells and items are paired by index, so the loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < data.cells.size() && i < data.items.size(); ++i) {
        eng::ui::Widget* cell = data.cells[i];
        if (cell == nullptr || !cell->isVisible()) continue;
        eng::Node* icon = eng::ui::Helper::seekWidgetByName(cell, "icon");
        if (icon == nullptr) continue;
        const int id = data.items[i].first;
        // A global order above 0 draws the icon over nodes left at the default 0, whatever their
        // place in the tree.
        icon->setGlobalZOrder(1);
        if (id == kInfinitiTicket && play->isFirstLogin()) {
            // The first visit's unlimited ticket runs at once.
            play->setFirstLoginFlag(false);
            useTicketItem(kInfinitiTicket);
            events::UseItemAnimData fly{kInfinitiTicket, icon};
            events::sendRecord(events::kShowUseItemAnim, fly);
            continue;
        }
        eng::Node* target = nullptr;
        eng::Node* answer = nullptr;  // what bounces on arrival
        int sound = 0;
        if (goesToBag(id)) {
            target = bagButton;
            sound = kBagSound;
            // Raised so that the bag is drawn with the flying icons; the last queued action puts
            // it back to 0.
            if (bagAnimation != nullptr) bagAnimation->setGlobalZOrder(1);
        } else if (id == kDiamond || id == kGold) {
            eng::Node* frame = id == kDiamond ? diamondFrame : goldFrame;
            if (frame != nullptr) {
                frame->setGlobalZOrder(1);
                answer = eng::ui::Helper::seekWidgetByName(frame, id == kDiamond ? "zuan_shi_tu_biao" : "jin_bi_tu_biao");
            }
            // Stays null when the counter frame or its picture is missing, and the item is then
            // skipped below.
            target = answer;
            sound = id == kDiamond ? kDiamondSound : kGoldSound;
        }
        if (target == nullptr) continue;  // nothing flies for other ids
        GameAudioPlayer::getInstance()->playSFX(kFlySound);
        // The sequence moves for half a second, hides the icon, then plays the arrival sound and
        // the target's response, so the response cannot start before the icon has landed.
        eng::Action* flight = eng::Sequence::create(
            eng::MoveTo::create(kFlight, inParentOf(icon, worldCentre(target))), eng::Hide::create(),
            eng::CallFunc::create([sound, answer, bagAnimation, id] {
                GameAudioPlayer::getInstance()->playSFX(sound);
                if (goesToBag(id)) {
                    if (bagAnimation != nullptr) bagAnimation->setAnimation(0, "beibao2", false);
                } else if (answer != nullptr) {
                    // Grows to 1.4 and returns to 1.0, 0.1 s in all; the picture ends at scale 1.0
                    // whatever it had before.
                    answer->runAction(eng::Sequence::create(eng::ScaleTo::create(0.05f, 1.4f),
                                                            eng::ScaleTo::create(0.05f, 1.0f)));
                }
            }));
        if (ShellAction* shell = ShellAction::create(icon, flight, false)) {  // all fly at once
            wrap->pushBack(shell);
            ++flying;
        }
    }
    // Stands between the flights and the refresh in the queue.
    ActionBase* sync = SyncAction::create();
    ActionBase* refresh = FunctionAction::create([] { events::send(events::kUpdateUI); });
    ActionBase* pause = WaitAction::create(0.3f);
    ActionBase* done = FunctionAction::create([bagAnimation, goldFrame, diamondFrame] {
        // Undoes the raised drawing order of the three shared nodes before the close event goes
        // out; null ones are passed over.
        for (eng::Node* n : {static_cast<eng::Node*>(bagAnimation), goldFrame, diamondFrame})
            if (n != nullptr) n->setGlobalZOrder(0);
        events::send(events::kCloseReward);
    });
    // Each insertion names the action placed just before it, which gives wrap, sync, refresh,
    // pause, done, ahead of what the list already held.
    list->insertAfter(wrap, sync);
    list->insertAfter(sync, refresh);
    list->insertAfter(refresh, pause);
    list->insertAfter(pause, done);
    (void)host;
    // The first visit's unlimited ticket is not in this count, as it leaves the loop before the
    // counter. With no flights the tail is still queued, so the panel closes all the same.
    return flying;
}

}  // namespace larder::items
