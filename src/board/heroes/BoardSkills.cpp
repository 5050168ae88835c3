/*
 * Runs the heroes' active skills from tap to finish. Each entry method refuses while another cast
 * is running, takes the hero's full bar through useEnergy and marks the board as moving; the cross
 * waits for a chosen cell before it pays. playActorFeature then raises casting_ and starts the
 * matching do method when the banner ends. Cross and shuffle queue their work on the board's
 * action list and drop casting_ behind the turn end check, while freeze and restore drop it
 * themselves. A freeze outlives its cast: frozen_, thawing_ and the turn state's frozenRounds
 * carry it until removeFreeze.
 */
#include "board/heroes/BoardSkills.h"

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/DelayedAction.h"
#include "actions/FunctionAction.h"
#include "actions/ShellAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/heroes/MatchThreeActor.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Button.h"
#include "util/MaskLayer.h"
#include "util/RandomFactory.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

// Callers must be ready for null: each one either tests the result or hands it to playThen, which
// accepts a missing skeleton.
eng::SkeletonAnimation* skeleton(const std::string& base, float scale = 1) {
    return SpineDataCache::getInstance()->createAnimationWithBinary(base + ".skel", base + ".atlas", scale);
}

// Plays `animation` once on `node` and runs `then` when it completes; at
// once when there is nothing to play (no skeleton or no such animation), so
// that a board without art plays the same game.
void playThen(eng::SkeletonAnimation* node, const std::string& animation, std::function<void()> then) {
    eng::TrackEntry* entry = node ? node->setAnimation(0, animation, false) : nullptr;
    if (!entry) {
        if (then) then();
        return;
    }
    // The function is moved out before it is called, so a second completion of the same entry does
    // nothing, and the local copy keeps the captured values alive while it runs.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    entry->setCompleteListener([once](eng::TrackEntry*) {
        if (!*once) return;
        std::function<void()> f = std::move(*once);
        *once = nullptr;
        f();
    });
}

// The moments of the eliminate feature (seconds after the cell was chosen).
constexpr float kMaskLife = 1.4f;
// Counted from doEliminateChessboard, so after the hero's introduction. The last flame of the
// cross, order 17, lights at 1.7 s, which leaves it 0.3 s before the hits begin.
constexpr float kHitsStart = 2.0f;
constexpr float kStepDelay = 0.1f;
constexpr float kHitDelay = 0.4f;  // the burst arrives (0.3 s) and strikes 0.1 s later

}  // namespace

// Beside the board when it has a parent, so that the local z orders given to masks and effects
// rank them against the board itself and not against its children.
eng::Node* BoardSkills::effectParent() const { return board_.getParent() ? board_.getParent() : &board_; }

eng::Node* BoardSkills::getSkillMask() const { return mask_; }

// Gives back the references taken with retain. The cancel button and the ice are plain pointers to
// nodes that their parents own.
BoardSkills::~BoardSkills() {
    if (mask_) mask_->release();
    if (maskListener_) maskListener_->release();
}

// Both pointers are cleared, so a second call does nothing. The mask stays on screen for the
// length of the fade, held by its parent, although this class has already let go of it.
void BoardSkills::dropSkillMask(float fade) {
    if (maskListener_) {
        maskListener_->release();
        maskListener_ = nullptr;
    }
    if (!mask_) return;
    mask_->fadeOutAndRemove(fade);
    mask_->release();
    mask_ = nullptr;
}

// Raises casting_ but does not lower it: every feature passed in has to reach castSkillEnd, or all
// later skills stay refused. The feature waits for the banner and not for the hero's body; without
// a banner it runs before this method returns.
void BoardSkills::playActorFeature(int index, std::function<void()> feature) {
    board_.events().record({.kind = BoardEventKind::CastSkill, .value = index});
    castSkillBegin();
    board_.playEffect(sound::kHeroFeatureFirst + index);
    // The hero's second body plays its flourish beside the banner.
    std::string file, atlas;
    int unused = 0;
    if (MatchThreeActor::readRow(index, file, atlas, unused) && !file.empty())
        if (eng::SkeletonAnimation* body =
                SpineDataCache::getInstance()->createAnimationWithBinary(file, atlas, MatchThreeActor::kBodyScale)) {
            board_.addChild(body, 15);
            body->setGlobalZOrder(2);
            body->setPosition(board_.convertToNodeSpace({0, 0}));
            MatchThreeChessBoard* board = &board_;
            playThen(body, "texie", [board, body] {
                // The removal runs from the scheduler and not inside the skeleton's own completion
                // callback. The address in the key gives each body its own entry.
                board->scheduleOnce([body](float) { body->removeFromParent(); }, 0.01f,
                                    fmt::format("removeActor{}", reinterpret_cast<std::uintptr_t>(body)));
            });
        }
    eng::SkeletonAnimation* banner = skeleton("texie");
    if (banner) {
        board_.addChild(banner, 15);
        banner->setGlobalZOrder(1);
        banner->setPosition(board_.convertToNodeSpace({0, 0}));
    }
    MatchThreeChessBoard* board = &board_;
    // The banner's animations are named from 1, so hero index 0 plays "1" and index 3 plays "4".
    playThen(banner, std::to_string(index + 1), [board, banner, feature = std::move(feature)] {
        if (banner)
            board->scheduleOnce([banner](float) { banner->removeFromParent(); }, 0.01f, "removeFeatureAnim");
        if (feature) feature();
    });
}

// ---- eliminate ----

void BoardSkills::eliminateChessBoard() {
    // Energy is only tested here. It is spent in chooseEliminateCell, so a player who cancels
    // loses nothing.
    if (casting_ || choosing_ || !board_.heroes().isEnoughEnergy(0)) return;
    board_.setMoving(true);
    choosing_ = true;
    maskListener_ = eng::EventListenerTouchOneByOne::create();
    // Retained because the listener is kept in a member past this call; dropSkillMask or the
    // destructor releases it.
    maskListener_->retain();
    maskListener_->setSwallowTouches(true);
    maskListener_->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        chooseEliminateCell(MatchThreeChessBoard::mapLocationForPosition(board_.convertToNodeSpace(touch->getLocation())));
        return true;
    };
    mask_ = MaskLayer::create(maskListener_, 0.2f);
    if (mask_) {
        mask_->retain();
        effectParent()->addChild(mask_, 8);
        mask_->fadeIn(0.3f, true, 180);
        // Touches reach the choice only over the playing field.
        if (eng::Node* holes = mask_->getStencilContainer()) {
            // The mask hangs beside the board, so its hole container takes over the board's
            // position and scale. Stencils can then be placed in board coordinates and still lie
            // over their cells.
            holes->setPosition(board_.getPosition());
            holes->setScale(board_.getScale());
            board_.createBase(holes);
            // Without the base pictures (a game without its art) each cell
            // opens as a plain square, so that a cell can still be chosen.
            for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
                for (int y = 0; y < MatchThreeChessBoard::kRows; ++y) {
                    const MapLocation cell{x, y};
                    if (!board_.isValidLocation(cell)) continue;
                    const eng::Vec2 centre = MatchThreeChessBoard::positionForMapLoction(cell);
                    // The test is made in world space, and a cell that the base pictures have
                    // already opened gets no second stencil.
                    if (!mask_->isInHole(board_.convertToWorldSpace(centre)))
                        mask_->addStencil(centre - TileSizeHalf, TileSize);
                }
        }
        const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
        if (auto* cancel = eng::ui::Button::create("ji_neng_qu_xiao.png")) {
            cancel->setPosition({screen.width / 2, 100});
            cancel->addClickEventListener([this](eng::Ref*) { cancelEliminate(true); });
            mask_->addChild(cancel, 1);
            cancelButton_ = cancel;
        }
    }
    // The skill level's guide shows the one cell to choose.
    if (board_.isGuideLock()) {
        // With the button hidden the guided choice cannot be left through it; chooseEliminateCell
        // ignores touches on other cells for as long as the guide names one.
        if (cancelButton_) cancelButton_->setVisible(false);
        board_.guide().handleSPGuide();
    }
}

// Nothing has been paid at this point, so only the choice itself is undone. The guard makes a late
// tap harmless once a cell has been taken or the choice has ended. The button goes at once, while
// the mask still needs 0.3 s to fade.
void BoardSkills::cancelEliminate(bool withSound) {
    if (!choosing_ || casting_) return;
    if (withSound) board_.playEffect(sound::kButton);
    choosing_ = false;
    board_.setMoving(false);
    if (cancelButton_) {
        cancelButton_->removeFromParent();
        cancelButton_ = nullptr;
    }
    dropSkillMask(0.3f);
}

void BoardSkills::chooseEliminateCell(const MapLocation& cell) {
    if (!choosing_ || casting_) return;
    if (board_.isGuideLock() && board_.guide().getSkillCell() != MapLocation::NullLocation) {
        // Only the guide's cell is taken; any other touch is swallowed.
        if (cell != board_.guide().getSkillCell()) return;
        board_.guide().finishGuide();
    }
    if (!board_.isValidLocation(cell) || !board_.heroes().isEnoughEnergy(0)) {
        cancelEliminate(false);
        return;
    }
    // From here the skill is paid for. The tests above come first, so that an invalid cell ends
    // the choice with the bar untouched.
    if (!board_.heroes().useEnergy(0)) {
        cancelEliminate(false);
        return;
    }
    // The mask and its listener stay up through the introduction. With choosing_ down, further
    // touches reach chooseEliminateCell and return at its first line. Closing the holes darkens
    // the whole field until doEliminateChessboard opens the cross.
    choosing_ = false;
    if (mask_) mask_->removeAllStencil();
    if (cancelButton_) {
        cancelButton_->removeFromParent();
        cancelButton_ = nullptr;
    }
    board_.cancelPromptMatch();
    playActorFeature(0, [this, cell] { doEliminateChessboard(cell); });
}

std::vector<BoardSkills::skillItemStruct> BoardSkills::crossItems(const MapLocation& cell) const {
    std::vector<skillItemStruct> items;
    // The order counts skipped cells too, so a gap in the board leaves a gap in the timing. On
    // nine by nine cells, choosing (4, 2) yields it first with order 4 and line position 4, then
    // in the column with order 9 + 6 = 15 and line position 8 - 2 = 6.
    int order = 0;
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x, ++order) {
        const MapLocation l{x, cell.y};
        if (board_.isValidLocation(l)) items.push_back({l, nullptr, order, x});
    }
    for (int y = MatchThreeChessBoard::kRows - 1; y >= 0; --y, ++order) {
        const MapLocation l{cell.x, y};
        if (board_.isValidLocation(l)) items.push_back({l, nullptr, order, MatchThreeChessBoard::kRows - 1 - y});
    }
    return items;
}

void BoardSkills::doEliminateChessboard(const MapLocation& cell) {
    // The mask lights only the cross.
    if (mask_)
        if (eng::Node* holes = mask_->getStencilContainer()) {
            for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
                mask_->addStencil("base_0_15.png", MatchThreeChessBoard::positionForMapLoction(x, cell.y), {});
            for (int y = MatchThreeChessBoard::kRows - 1; y >= 0; --y)
                mask_->addStencil("base_0_15.png", MatchThreeChessBoard::positionForMapLoction(cell.x, y), {});
            (void)holes;
        }
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    // Two beams cross the screen: the first starts now, the second is turned a quarter and starts
    // 0.67 s later. It is already in the scene by then, hence hidden until its turn.
    for (int beam = 0; beam < 2; ++beam) {
        eng::SkeletonAnimation* b = skeleton("hong_se");
        if (!b) break;
        effectParent()->addChild(b, 9);
        b->setPosition({screen.width / 2, screen.height / 2});
        auto done = [b] { b->runAction(eng::RemoveSelf::create()); };
        if (beam == 0) {
            playThen(b, "9x5_1", done);
        } else {
            b->setRotation(-90);
            b->setVisible(false);
            b->runAction(eng::Sequence::create(eng::DelayTime::create(0.67f), eng::Show::create(),
                                               eng::CallFunc::create([b, done] { playThen(b, "9x5_1", done); })));
        }
    }
    // Kept in a member because the callback scheduled for kHitsStart reads the items again, long
    // after this method has returned.
    items_ = crossItems(cell);
    SkeletonPool* bursts = board_.effects().bursts;
    for (skillItemStruct& item : items_) {
        item.effect = board_.effects().take(bursts);
        if (!item.effect) continue;
        eng::SkeletonAnimation* e = item.effect;
        e->setVisible(false);
        // The flame starts one tile height below the cell's centre in board coordinates; the hit
        // callback later moves the same skeleton onto the centre for its burst.
        e->setPosition(MatchThreeChessBoard::positionForMapLoction(item.location) -
                       eng::Vec2(0, TileSize.height));
        e->runAction(eng::Sequence::create(eng::DelayTime::create(kStepDelay * static_cast<float>(item.order)),
                                           eng::CallFunc::create([e] {
                                               e->setVisible(true);
                                               e->setToSetupPose();
                                               e->setAnimation(0, "icom_huoyan", false);
                                           })));
    }
    board_.scheduleOnce([this](float) { dropSkillMask(0.3f); }, kMaskLife, "eliminateMask");
    board_.scheduleOnce(
        [this](float) {
            // Settled once, before the first hit changes the board: a single oily cell in the
            // cross makes every hit collect oil.
            bool oil = false;
            for (const skillItemStruct& item : items_) oil = oil || board_.inOil(item.location);
            // Every hit lands whether or not its burst could be drawn.
            WrapAction* hits = WrapAction::create();
            for (const skillItemStruct& item : items_) {
                const MapLocation at = item.location;
                eng::SkeletonAnimation* e = item.effect;
                if (e) {
                    e->setPosition(MatchThreeChessBoard::positionForMapLoction(at));
                    e->runAction(eng::Sequence::create(
                        eng::DelayTime::create(kStepDelay * static_cast<float>(item.linePosition) + 0.3f),
                        eng::CallFunc::create([e] { e->setAnimation(0, "icom_bao", false); })));
                }
                // Delays follow the line position, not the order, so row and column are struck
                // side by side. Position 4 bursts at 0.4 + 0.3 = 0.7 s and is hit at 0.4 + 0.4 =
                // 0.8 s.
                hits->pushBack(DelayedAction::create(
                    kStepDelay * static_cast<float>(item.linePosition) + kHitDelay,
                    FunctionAction::create([this, at, oil] { hitItem(at, oil); }), false));
            }
            ActionList* list = board_.getActionList();
            // The hits go to the front of the list and the rest behind it: special tiles, the turn
            // end check, and last the end of the cast. Lowering casting_ earlier would let another
            // skill start while this one is still being settled.
            list->pushFront(hits);
            list->pushBack(SyncAction::create());
            list->pushBack(FunctionAction::create([this] { board_.eliminateSpecialTiles({}); }));
            list->pushBack(SyncAction::create());
            list->pushBack(board_.getTurnEndCheck());
            list->pushBack(FunctionAction::create([this] { castSkillEnd(); }));
        },
        kHitsStart, "eliminateHits");
}

// An unlocked special tile goes off, any other tile, a locked special one included, is eliminated,
// and an empty cell has its ice demoted. The chosen cell is hit twice, so if the first hit has
// emptied it, the second works on the ice.
void BoardSkills::hitItem(const MapLocation& cell, bool oil) {
    MatchThreeTile* tile = board_.tileAt(cell);
    if (tile && tile->isSpecialTile() && !tile->isLocked())
        board_.triggerSpecialTile(cell);
    else if (tile)
        board_.eliminateTile(cell, false, true, true);
    else
        board_.demoteIce(cell);
    if (oil) board_.collectOil(cell);
}

// ---- freeze ----

bool BoardSkills::isFrozen() const { return frozen_ || board_.turnState().frozenRounds > 0; }

int BoardSkills::getFreezeCounter() const { return board_.turnState().frozenRounds; }

void BoardSkills::freezeChessBoard() {
    if (frozen_ || casting_ || thawing_) return;
    if (!board_.heroes().useEnergy(1)) return;
    // Set before the introduction, so the board counts as frozen from the moment of payment and a
    // second freeze is refused until removeFreeze.
    frozen_ = true;
    board_.setMoving(true);
    int& counter = board_.turnState().frozenRounds;
    // From 0 the counter goes to 3; a count of 8 would stop at 9 instead of reaching 11.
    counter = std::min(counter + kFreezeMoves, kFreezeMax);
    mask_ = MaskLayer::create(nullptr, 0);
    if (mask_) {
        mask_->retain();
        effectParent()->addChild(mask_, 8);
        mask_->fadeIn(0.3f, true, 180);
    }
    board_.setScoreLayerZOrder(0);
    board_.heroes().updateActorUI();
    playActorFeature(1, [this] { doFreezeChessBoard(); });
}

void BoardSkills::doFreezeChessBoard() {
    dropSkillMask(0.3f);
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    freezeAnimation_ = skeleton("lan_se");
    if (freezeAnimation_) {
        freezeAnimation_->setPosition({screen.width / 2, screen.height / 2});
        effectParent()->addChild(freezeAnimation_, 10, kFreezeTag);
    }
    // Comes before "01" starts, so the ice shows the current count from its first frame.
    refreshFreezeAnimation();
    // Without the ice skeleton this callback runs at once, so the moving and casting flags still
    // come down.
    playThen(freezeAnimation_, "01", [this] {
        board_.setMoving(false);
        if (freezeAnimation_) freezeAnimation_->setLocalZOrder(4);
        board_.setScoreLayerZOrder(1);
        castSkillEnd();
    });
}

// Only counts down, stopping at 0. The ice itself stays until checkFreeze finds the counter empty:
// after a fresh freeze, three calls take it from 3 to 0.
void BoardSkills::unfreezeOneRound() {
    board_.events().record({.kind = BoardEventKind::UnfreezeOneRound});
    int& counter = board_.turnState().frozenRounds;
    if (counter > 0) --counter;
    refreshFreezeAnimation();
}

void BoardSkills::refreshFreezeAnimation() {
    freezeAttachment_ = fmt::format("ice_{}", board_.turnState().frozenRounds);
    // The slot keeps the name "ice_3" while its attachment changes: with two rounds left it shows
    // "ice_2". The chosen name is stored even when there is no skeleton.
    if (freezeAnimation_) freezeAnimation_->setAttachment("ice_3", freezeAttachment_);
}

void BoardSkills::checkFreeze() {
    board_.events().record({.kind = BoardEventKind::CheckFreeze});
    // Once per thaw: a second turn end while "02" plays starts nothing more.
    if (!frozen_ || thawing_) return;
    // A finished board thaws at once, whatever rounds are left; otherwise the ice waits for the
    // counter to reach 0.
    if (board_.turnState().frozenRounds > 0 && !board_.isComplete()) return;
    thawing_ = true;
    board_.setScoreLayerZOrder(0);
    playThen(freezeAnimation_, "02", [this] {
        board_.scheduleOnce(
            [this](float) {
                // A restore can call removeFreeze while the ice is breaking and then put an older
                // freeze back. Without this test the late callback would remove that one.
                if (!thawing_) return;
                removeFreeze();
            },
            0.01f, "removeIcicle");
    });
}

// Can be called with no freeze present, as a restore does. It also zeroes the counter, so a caller
// that wants to keep a count has to write it afterwards.
void BoardSkills::removeFreeze() {
    if (freezeAnimation_) {
        freezeAnimation_->removeFromParent();
        freezeAnimation_ = nullptr;
    }
    frozen_ = false;
    thawing_ = false;
    board_.turnState().frozenRounds = 0;
    freezeAttachment_.clear();
    board_.setScoreLayerZOrder(0);
    board_.heroes().updateActorUI();
}

// Puts the ice back without payment, introduction or casting flag. The caller sets frozenRounds
// first, because the attachment is chosen from it.
void BoardSkills::redoFreezeChessBoard() {
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    freezeAnimation_ = skeleton("lan_se");
    if (freezeAnimation_) {
        freezeAnimation_->setPosition({screen.width / 2, screen.height / 2});
        effectParent()->addChild(freezeAnimation_, 10, kFreezeTag);
        freezeAnimation_->setAnimation(0, "03", false);
    }
    frozen_ = true;
    refreshFreezeAnimation();
    board_.setScoreLayerZOrder(1);
}

// ---- shuffle ----

void BoardSkills::shuffleChessBoard() {
    if (casting_) return;
    if (!board_.heroes().useEnergy(2)) return;
    board_.setMoving(true);
    board_.cancelPromptMatch();
    playActorFeature(2, [this] { doShuffleChessBoard(); });
}

void BoardSkills::doShuffleChessBoard() {
    std::map<MatchThreeTile*, MapLocation> plan;
    // When no arrangement is found the plan is emptied and the rest still runs, so the turn end
    // check and castSkillEnd are reached.
    if (!board_.getShuffleMoveInfoMap(plan)) plan.clear();
    ActionList* list = board_.getActionList();
    WrapAction* bolts = WrapAction::create();
    // The bolts are built now from the target cells but queued behind the move, so they flash
    // where the tiles have landed.
    lightingAllTiles(plan, bolts);
    list->pushBack(SyncAction::create());
    list->pushBack(WaitAction::create(0.5f));
    list->pushBack(board_.moveTile(plan, 0.3f));
    list->pushBack(bolts);
    list->pushBack(WaitAction::create(0.6f));
    list->pushBack(SyncAction::create());
    list->pushBack(board_.getTurnEndCheck());
    list->pushBack(FunctionAction::create([this] { castSkillEnd(); }));
    if (eng::SkeletonAnimation* sweep = skeleton("huangse_dazhao2")) {
        board_.addChild(sweep, 10);
        sweep->setPosition(MatchThreeChessBoard::positionForMapLoction(board_.getMapCenterX(), board_.getMapCenterY()));
        sweep->setTimeScale(1.4f);
        playThen(sweep, "zhuti", [sweep] { sweep->runAction(eng::RemoveSelf::create()); });
    }
}

std::vector<MapLocation> BoardSkills::lightingAllTiles(const std::map<MatchThreeTile*, MapLocation>& plan,
                                                       WrapAction* wrap) {
    std::vector<MapLocation> cells;
    for (const auto& entry : plan) cells.push_back(entry.second);
    std::vector<MapLocation> starts;
    const int n = static_cast<int>(cells.size());
    // Fourteen cells give chains of 6, 6 and 2 bolts and three starting cells. An empty plan skips
    // the loop, so random is not asked for a range ending at -1.
    for (int begin = 0; begin < n; begin += 6) {
        // Drawn from all the cells, not just the six of this chain, and drawn whether or not a
        // bolt can be shown.
        const MapLocation start = cells[static_cast<std::size_t>(board_.getRandom()->random(0, n - 1))];
        starts.push_back(start);
        eng::Vec2 from = MatchThreeChessBoard::positionForMapLoction(start);
        for (int k = 0; k < 6 && begin + k < n; ++k) {
            const eng::Vec2 to = MatchThreeChessBoard::positionForMapLoction(cells[static_cast<std::size_t>(begin + k)]);
            if (eng::SkeletonAnimation* bolt = board_.getOneLighting(from, to); bolt && wrap)
                wrap->pushBack(DelayedAction::create(0.1f * static_cast<float>(k), FunctionAction::create([bolt] {
                                                         bolt->setVisible(true);
                                                         bolt->setAnimation(0, "animation", false);
                                                     }),
                                                     false));
            from = to;
        }
    }
    return starts;
}

// ---- restore ----

void BoardSkills::restoreChessBoard() {
    // The snapshot is tested before the energy is taken, so a tap with nothing to go back to costs
    // nothing.
    if (casting_ || !board_.heroes().snapshot().present()) return;
    if (!board_.heroes().useEnergy(3)) return;
    board_.setMoving(true);
    playActorFeature(3, [this] { doResoreChessBoard(); });
}

void BoardSkills::doResoreChessBoard() {
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* black = eng::LayerColor::create({0, 0, 0, 0}, screen.width, screen.height);
    if (black) {
        black->setPosition(board_.convertToNodeSpace({0, 0}));
        black->setGlobalZOrder(9);
        board_.addChild(black, 18);
    }
    // Runs when the overlay has reached full black after 0.3 s, which hides the exchange of all
    // tiles.
    auto restore = [this, black, screen] {
        _restoreChessBoard();
        eng::SkeletonAnimation* swirl = skeleton("zi_se");
        if (!swirl) {
            if (black) black->removeFromParent();
            return;
        }
        swirl->setPosition(board_.convertToNodeSpace({screen.width / 2, screen.height / 2}));
        swirl->setGlobalZOrder(10);
        board_.addChild(swirl, 18);
        // Both the "shijian" event and the completion ask the overlay to leave; the shared
        // reference keeps it alive for whichever comes second.
        eng::RefPtr<eng::Node> held(black);
        swirl->setEventListener([held](eng::TrackEntry*, const eng::SpineEvent& event) {
            if (event.getName() == "shijian" && held) held->removeFromParent();
        });
        MatchThreeChessBoard* board = &board_;
        playThen(swirl, "animation", [board, swirl, held] {
            if (held) held->removeFromParent();
            board->scheduleOnce([swirl](float) { swirl->removeFromParent(); }, 0.01f, "removeAnim");
        });
    };
    if (black)
        black->runAction(eng::Sequence::create(eng::FadeTo::create(0.3f, 255), eng::CallFunc::create(restore)));
    else
        restore();
}

void BoardSkills::_restoreChessBoard() {
    // The 3 is the caster's own index, which keeps its bar from being refilled. No turn end check
    // is queued, and both flags fall before the swirl has started.
    board_.heroes().snapshot().restore(3);
    board_.setMoving(false);
    castSkillEnd();
}

}  // namespace larder
