/*
 * Passes the board's questions and events on to the element processors, in the order they were
 * added. Refusals, blocked passages and locked tiles end at the first processor that answers,
 * while hits and snapshots go through the whole list.
 */
#include "board/elements/ElementList.h"

#include <atomic>
#include "board/elements/ElementSnapshot.h"

namespace larder {

std::size_t ElementList::nextSlot() {
    // One counter serves the whole process, so a family type keeps the same slot in every list; it
    // is atomic because boards may be built on several threads.
    static std::atomic<std::size_t> next{0};
    return next++;
}

void ElementList::readMap(const ElementMap& map) {
    for (const auto& e : list_) e->readMap(map);
}

std::string ElementList::refusal() const {
    for (const auto& e : list_)
        if (std::string why = e->refusal(); !why.empty()) return std::string(e->name()) + ": " + why;
    return {};
}

bool ElementList::blocksPassage(const MapLocation& from, const MapLocation& to) const {
    for (const auto& e : list_)
        if (e->blocksPassage(from, to)) return true;
    return false;
}

bool ElementList::locksTile(const MapLocation& cell) const {
    for (const auto& e : list_)
        if (e->locksTile(cell)) return true;
    return false;
}

bool ElementList::runStep(ElementStep step) {
    bool any = false;
    for (const auto& e : list_)
        if (e->turnStep() == step) {
            e->runTurnStep();
            any = true;
        }
    return any;
}

bool ElementList::hit(const MapLocation& cell, HitKind kind) {
    bool taken = false;
    // takeHit stands left of the || so that it still runs once an earlier family has taken the
    // hit.
    for (const auto& e : list_) taken = e->takeHit(cell, kind) || taken;
    return taken;
}

void ElementList::store(ElementSnapshot& snapshot) const {
    for (const auto& e : list_) e->store(snapshot);
}

void ElementList::restore(const ElementSnapshot& snapshot) {
    for (const auto& e : list_) e->restore(snapshot);
}

}  // namespace larder
