#pragma once
// The board's element processors: one per family, in the order they were
// added. The board asks its questions of all of them at once (a wall in the
// way, a locked tile) and reaches a family's own entry points through get<>.
//
// Adding a family: a processor deriving from BoardElement in a file of its
// own here, and one line in addBoardElements (ElementFamilies.cpp).
#include <cstddef>
#include <memory>
#include <vector>

#include "board/elements/BoardElement.h"

namespace larder {

class ElementList {
public:
    template <class E>
    E& add(MatchThreeChessBoard& board) {
        auto element = std::make_unique<E>(board);
        E& e = *element;
        const std::size_t slot = slotOf<E>();
        if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
        bySlot_[slot] = &e;
        list_.push_back(std::move(element));
        return e;
    }
    // The family's processor; null when the board was built without it.
    template <class E>
    E* get() const {
        const std::size_t slot = slotOf<E>();
        return slot < bySlot_.size() ? static_cast<E*>(bySlot_[slot]) : nullptr;
    }
    const std::vector<std::unique_ptr<BoardElement>>& all() const { return list_; }

    void readMap(const ElementMap& map);
    // The first family's reason to refuse the level, "" when none has one.
    std::string refusal() const;
    bool blocksPassage(const MapLocation& from, const MapLocation& to) const;
    bool locksTile(const MapLocation& cell) const;
    // Runs every processor of the step; false when none belongs to it.
    bool runStep(ElementStep step);
    // Offers the hit to every family; true when one took it.
    bool hit(const MapLocation& cell, HitKind kind);
    // Every family's part of a board snapshot.
    void store(ElementSnapshot& snapshot) const;
    void restore(const ElementSnapshot& snapshot);

private:
    static std::size_t nextSlot();
    template <class E>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }

    std::vector<std::unique_ptr<BoardElement>> list_;
    std::vector<BoardElement*> bySlot_;
};

// Adds every element family the game has to the board's list.
void addBoardElements(ElementList& elements, MatchThreeChessBoard& board);

}  // namespace larder
