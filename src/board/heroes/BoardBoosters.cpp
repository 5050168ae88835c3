/*
 * Plays the chosen boosters one by one through the board's action list. itemsShowAction queues a
 * call for each known id, and that call puts its own wrap at the front of the list, shows the
 * banner and icon, and fills the wrap with the stars and waits that carry the effect. The game
 * state changes when a star lands or a timed call fires, not when the booster starts. Icons and
 * banners are drawn on a shown board alone, while the events and effects run on an undrawn one
 * too.
 */
#include "board/heroes/BoardBoosters.h"

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/heroes/MatchThreeActor.h"
#include "data/ItemImage.h"
#include "engine/media/Sprite.h"
#include "engine/core/Actions.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/RandomFactory.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

// Seconds, whatever the distance, so a farther target means a faster star.
constexpr float kStarFlight = 0.35f;

// Tries the root itself first, then searches for a child of that name. A null root gives null, so
// the result can be tested in one place.
eng::Node* findNode(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return root->findChildByName(name);
}

}  // namespace

// Rows start at 0, so row -1 stands outside the grid and the icon covers no tile.
eng::Vec2 BoardBoosters::itemPosition() { return MatchThreeChessBoard::positionForMapLoction(4, -1); }

// The calls run later, when the wrap reaches them, so this object must still exist then. An
// unknown id adds no call but still gets its sync.
WrapAction* BoardBoosters::itemsShowAction(std::list<int>& items) {
    WrapAction* wrap = WrapAction::create();
    for (int id : items) {
        if (id == kSameColor)
            wrap->pushBack(FunctionAction::create([this] { sameColorItemAction(); }));
        else if (id == kEnergy)
            wrap->pushBack(FunctionAction::create([this] { energyItemAction(); }));
        else if (id == kAddSteps)
            wrap->pushBack(FunctionAction::create([this] { addStepItemAction(); }));
        wrap->pushBack(SyncAction::create());
    }
    // Must come before the clear, or the value would be 0. It counts unknown ids as well: a list
    // of 9, 5, 7 records 3.
    board_.events().record({.kind = BoardEventKind::ItemsShowAction, .value = static_cast<int>(items.size())});
    items.clear();
    return wrap;
}

eng::Node* BoardBoosters::showItem(int id) {
    board_.events().record({.kind = BoardEventKind::ShowItem, .value = id});
    // An undrawn board (bots, replays) shows nothing.
    if (!board_.isShown()) return nullptr;
    // The banner plays once and takes itself off the board when its animation completes. Nothing
    // else keeps hold of it, and the icon below does not depend on it.
    if (eng::SkeletonAnimation* banner =
            SpineDataCache::getInstance()->createAnimationWithBinary("daoju.skel", "daoju.atlas", 1)) {
        banner->setPosition(itemPosition());
        board_.addChild(banner, 17);
        if (eng::TrackEntry* entry = banner->setAnimation(0, "shiyong", false))
            entry->setCompleteListener([banner](eng::TrackEntry*) { banner->runAction(eng::RemoveSelf::create()); });
    }
    const std::string picture = itemImageName(id, false);
    // The picture may be a frame of a loaded sheet or an image of its own, so both are tried. With
    // neither, the banner still plays and the caller gets null.
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(picture);
    if (!icon) icon = eng::Sprite::create(picture);
    if (!icon) return nullptr;
    icon->setPosition(itemPosition());
    board_.addChild(icon, kIconZ);
    return icon;
}

ActionBase* BoardBoosters::removeIcon(eng::Node* icon) {
    // The icon is the board's child, and the board's action list goes with
    // the board: the pointer cannot outlive it.
    return icon ? FunctionAction::create([icon] { icon->removeFromParent(); }) : nullptr;
}

// A star from the icon to `to`, blocking its wrap; `arrive` runs when it lands.
static ActionBase* flyStar(MatchThreeChessBoard& board, const eng::Vec2& to, std::function<void()> arrive) {
    ParticlePool* pool = board.effects().energyStars;
    eng::ParticleSystemQuad* star = pool ? pool->getNode() : nullptr;
    // Without a pool, or when the pool gives no star, an empty node flies instead, so that
    // `arrive` still runs after the same time.
    eng::Node* mover = star ? static_cast<eng::Node*>(star) : eng::Node::create();
    if (!star) board.addChild(mover);
    // Kept hidden until the sequence begins, since the action may wait its turn in the wrap with
    // the star already at the icon.
    mover->setVisible(false);
    mover->setPosition(BoardBoosters::itemPosition());
    MatchThreeChessBoard* b = &board;
    return ShellAction::create(
        mover,
        eng::Sequence::create(eng::CallFunc::create([mover, b] {
                                  mover->setVisible(true);
                                  b->playEffect(sound::kEnergyFlies);
                              }),
                              eng::MoveTo::create(kStarFlight, to),
                              eng::CallFunc::create([mover, star, pool, arrive = std::move(arrive)] {
                                  // A pooled star must go back to its pool for reuse. The empty
                                  // node belongs to no pool and removes itself from the board.
                                  if (star && pool)
                                      pool->recycle(star);
                                  else
                                      mover->runAction(eng::RemoveSelf::create());
                                  if (arrive) arrive();
                              })),
        true);
}

// Each star is worth one step, so 20 steps become 21, 22 and 23 as the stars land.
void BoardBoosters::addStepItemAction() {
    WrapAction* wrap = WrapAction::create();
    board_.getActionList()->pushFront(wrap);
    eng::Node* icon = showItem(kAddSteps);
    // Used as it is when the step label is not found: the stars then stay at the icon's place, but
    // the steps are still added.
    eng::Vec2 target = itemPosition();
    if (eng::Node* label = findNode(board_.getBaseLayer(), "bu_shu"); label && label->getParent())
        target = board_.convertToNodeSpace(label->getParent()->convertToWorldSpace(label->getPosition()));
    for (int i = 0; i < kStepsAdded; ++i)
        wrap->pushBack(flyStar(board_, target, [this] {
            // The count is read on landing, not when the star is made, so the stars add up and
            // keep any change made in between.
            board_.setSteps(board_.getSteps() + 1);
            board_.updateRoundLabel(board_.getSteps(), true);
        }));
    wrap->pushBack(removeIcon(icon));
}

// Gathers the unlocked tiles that can convert, shuffles them with the board's generator and turns
// the first one. With no such tile the icon is shown and removed without a star.
void BoardBoosters::sameColorItemAction() {
    WrapAction* wrap = WrapAction::create();
    board_.getActionList()->pushFront(wrap);
    std::vector<MapLocation> cells;
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (const MatchThreeTile* t = board_.tileAt({x, y}); t && t->canConvert() && !t->isLocked())
                cells.push_back({x, y});
    RandomFactory* random = board_.getRandom();
    shuffleForward(cells, [random](int n) { return random->randomIndex(n); });
    eng::Node* icon = showItem(kSameColor);
    if (!cells.empty()) {
        // Copied, because `cells` is gone by the time the star lands.
        const MapLocation cell = cells.front();
        wrap->pushBack(flyStar(board_, MatchThreeChessBoard::positionForMapLoction(cell), [this, cell] {
            board_.convertTileType(cell, MatchThreeTile::SameColor, false);
        }));
    }
    wrap->pushBack(SyncAction::create());
    wrap->pushBack(removeIcon(icon));
}

// Gives every hero present ten balls. Each ball brings 1 energy through collectEnergy and a
// further 10 through addEnergy, so ten of them offer 110; addEnergy ignores what comes after the
// hero is full.
void BoardBoosters::energyItemAction() {
    WrapAction* wrap = WrapAction::create();
    board_.getActionList()->pushFront(wrap);
    eng::Node* icon = showItem(kEnergy);
    RandomFactory* random = board_.getRandom();
    const eng::Vec2 from = itemPosition();
    int serial = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (!board_.heroes().actorAt(slot)) continue;
        const int colour = BoardHeroes::getColorByActor(slot);
        for (int i = 0; i < kEnergyBalls; ++i) {
            // Spreads the starts over about half a second, in steps of a thousandth.
            const float wait = static_cast<float>(random->randomIndex(500)) / 1000.0f;
            // Runs on the board, not in the wrap, so the wrap's sync and wait time only the icon.
            board_.runAction(eng::Sequence::create(
                eng::DelayTime::create(wait),
                eng::CallFunc::create([this, from, colour] { board_.heroes().collectEnergy(from, colour, true); }),
                eng::DelayTime::create(0.57f),
                eng::CallFunc::create([this, slot] { board_.heroes().addEnergy(slot, 10); })));
            ++serial;
        }
    }
    wrap->pushBack(SyncAction::create());
    wrap->pushBack(WaitAction::create(0.8f));
    wrap->pushBack(removeIcon(icon));
}

}  // namespace larder
