#include "board/BoardEvent.h"

#include <fmt/format.h>

namespace larder {

namespace {
struct KindInfo {
    const char* name;
    bool standIn;
};
// Expanded in the enum's order, so a kind's value is its index here.
constexpr KindInfo kKinds[] = {
#define LARDER_BOARD_EVENT_INFO(name, text, standIn) {text, standIn},
    LARDER_BOARD_EVENTS(LARDER_BOARD_EVENT_INFO)
#undef LARDER_BOARD_EVENT_INFO
};
constexpr std::size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

const KindInfo* info(BoardEventKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kKindCount ? &kKinds[i] : nullptr;
}
}  // namespace

const char* boardEventName(BoardEventKind kind) {
    const KindInfo* k = info(kind);
    return k ? k->name : "?";
}

bool isStandIn(BoardEventKind kind) {
    const KindInfo* k = info(kind);
    return k && k->standIn;
}

std::string BoardEvent::toString() const {
    std::string s = boardEventName(kind);
    if (cell != MapLocation::NullLocation) s += fmt::format(" {},{}", cell.x, cell.y);
    if (other != MapLocation::NullLocation) s += fmt::format(" {},{}", other.x, other.y);
    // A zero is printed when a later value is set, to keep the places: 0, 3, 0 gives "0 3".
    if (value || value2 || value3) s += fmt::format(" {}", value);
    if (value2 || value3) s += fmt::format(" {}", value2);
    if (value3) s += fmt::format(" {}", value3);
    if (!text.empty()) s += " " + text;
    if (!detail.empty()) s += " " + detail;
    return s;
}

void BoardEvents::record(BoardEvent event) {
    // At 8192 events the oldest 4096 go at once. Pointers from first() and places from indexOf()
    // do not outlast this.
    if (events_.size() >= kKept) events_.erase(events_.begin(), events_.begin() + kKept / 2);
    events_.push_back(std::move(event));
    if (observer_) observer_(events_.back());
}

int BoardEvents::count(BoardEventKind kind) const {
    int n = 0;
    for (const BoardEvent& e : events_) n += e.kind == kind;
    return n;
}

int BoardEvents::count(BoardEventKind kind, int value) const {
    int n = 0;
    for (const BoardEvent& e : events_) n += e.kind == kind && e.value == value;
    return n;
}

int BoardEvents::countAt(BoardEventKind kind, const MapLocation& cell) const {
    int n = 0;
    for (const BoardEvent& e : events_) n += e.kind == kind && e.cell == cell;
    return n;
}

int BoardEvents::countIf(BoardEventKind kind, const std::function<bool(const BoardEvent&)>& match) const {
    int n = 0;
    for (const BoardEvent& e : events_) n += e.kind == kind && match(e);
    return n;
}

const BoardEvent* BoardEvents::first(BoardEventKind kind) const {
    for (const BoardEvent& e : events_)
        if (e.kind == kind) return &e;
    return nullptr;
}

int BoardEvents::indexOf(BoardEventKind kind) const {
    for (std::size_t i = 0; i < events_.size(); ++i)
        if (events_[i].kind == kind) return static_cast<int>(i);
    return -1;
}

}  // namespace larder
