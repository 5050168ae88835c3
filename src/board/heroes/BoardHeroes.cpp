/*
 * Runs the four hero slots of a board, each tied to one tile colour, together with their panel of
 * bars, tips and skill buttons. Energy balls from collectEnergy land in addEnergy; a hero that
 * fills up rises and swaps its bar for a button, and a tap on that button goes through
 * castActiveSkill to the skills object. A passive skill instead holds the board's action list
 * until the actor calls back, then strikes up to two cells. initActors comes first, and a moment
 * later it sets up the panel and the positions that the energy flights and moves rely on.
 */
#include "board/heroes/BoardHeroes.h"

#include <fmt/format.h>

#include "actions/ActionList.h"
#include "actions/BlockIfAction.h"
#include "actions/DelayedAction.h"
#include "actions/FunctionAction.h"
#include "actions/SyncAction.h"
#include "actions/WaitAction.h"
#include "actions/WrapAction.h"
#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/heroes/MatchThreeActor.h"
#include "engine/core/Actions.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/Widget.h"
#include "util/MoveActions.h"
#include "util/ProcessBar.h"
#include "util/RandomFactory.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

// Tries the root itself first, then searches for a child of that name. A null root gives null.
eng::Node* findNode(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return root->findChildByName(name);
}

// The hero panel's nodes live in the screen's hero layer, beside the board
// under the same parent; a board without a parent looks in its own layout.
eng::Node* panelRoot(const MatchThreeChessBoard& board) {
    return board.getParent() ? board.getParent() : board.getBaseLayer();
}

// The plain skill buttons of a screen without its hero panel: where the
// panel's own stand, and above the board.
const eng::Size kBareButtonSize{120, 60};
constexpr float kBareButtonX = 95, kBareButtonStep = 177, kBareButtonY = 170;
constexpr int kBareButtonZ = 3;

// The level whose guide teaches the eliminate skill: there a cast is free.
constexpr int kSkillGuideLevel = 13;

// The energy ball's flight speeds (board units per second).
constexpr float kBallSpeed = 960.0f;
// A ball flying 480 units takes 0.5 s at the normal speed and 0.3 s at the fast one.
constexpr float kBallSpeedFast = 1600.0f;
// The passive skill's balls.
constexpr float kPassiveSpeed = 1280.0f;
// Seconds between two balls aimed at the same cell.
constexpr float kRepeatDelay = 0.2f;
// The most cells one cast strikes; a smaller pool gives fewer.
constexpr int kPassiveTargets = 2;

}  // namespace

BoardHeroes::BoardHeroes(MatchThreeChessBoard& board)
    : board_(board), skills_(board), snapshot_(board), boosters_(board) {}

BoardHeroes::~BoardHeroes() = default;

// A colour without a hero gives -1, which actorAt turns into null, so getActor can be asked for
// any colour, 0 for none included.
int BoardHeroes::getActorIndexByColor(int colour) {
    switch (colour) {
        case MatchThreeTile::Red: return 0;
        case MatchThreeTile::Blue: return 1;
        case MatchThreeTile::Yellow: return 2;
        case MatchThreeTile::Purple: return 3;
        default: return -1;
    }
}

// The inverse of getActorIndexByColor, so the order here must match that switch: slot 2 gives
// Yellow, and Yellow gives slot 2.
int BoardHeroes::getColorByActor(int index) {
    static constexpr int kColours[kHeroes] = {MatchThreeTile::Red, MatchThreeTile::Blue, MatchThreeTile::Yellow,
                                              MatchThreeTile::Purple};
    return valid(index) ? kColours[index] : -1;
}

MatchThreeActor* BoardHeroes::getActor(int colour) const { return actorAt(getActorIndexByColor(colour)); }

MatchThreeActor* BoardHeroes::actorAt(int index) const { return valid(index) ? actors_[index] : nullptr; }

bool BoardHeroes::anyActor() const {
    for (MatchThreeActor* a : actors_)
        if (a) return true;
    return false;
}

void BoardHeroes::playSound(int id) { board_.playEffect(id); }

void BoardHeroes::initActors() {
    board_.events().record({.kind = BoardEventKind::InitActor});
    const LevelRecord& record = board_.getLevelRecord();
    for (int i = 0; i < kHeroes; ++i) {
        // The level record decides which heroes take part. A slot left out stays null, and the
        // methods below skip it.
        if (!record.isSet(kRecordColumn + i)) continue;
        MatchThreeActor* actor = MatchThreeActor::create(i);
        if (!actor) continue;
        // Actors have no sound of their own to play; they reach the board's effects through this
        // callback, which needs this object to be alive.
        actor->playSound = [this](int id) { playSound(id); };
        actors_[i] = actor;
        board_.addChild(actor, 14);
    }
    // Once the board stands in its screen: the panel and the heroes' places.
    board_.scheduleOnce(
        [this](float) {
            initActorUI();
            showActors();
        },
        0.01f, "showActors");
}

// Finds each hero's marker in the panel and converts its place to board coordinates. Without a
// marker base_ keeps the value it had, and the target and the hero are still set from it.
void BoardHeroes::showActors() {
    for (int i = 0; i < kHeroes; ++i) {
        if (!actors_[i]) continue;
        eng::Node* marker = findNode(panelRoot(board_), fmt::format("zhu_jue_wei_zhi_{}", i + 1));
        if (marker && marker->getParent())
            base_[i] = board_.convertToNodeSpace(marker->getParent()->convertToWorldSpace(marker->getPosition()));
        // Where energy balls land and passive skills start from: 80 units above the hero's base,
        // whether or not the hero is raised.
        target_[i] = base_[i] + eng::Vec2(0, 80);
        placeActor(i);
    }
}

// Puts the hero straight where its energy says, at the base or raised by kFullRise, without the
// animated move. Running actions are stopped first, since a move still going would carry it off
// again.
void BoardHeroes::placeActor(int index) {
    MatchThreeActor* actor = actorAt(index);
    if (!actor) return;
    actor->stopAllActions();
    actor->setPosition(base_[index] + eng::Vec2(0, actor->isEnoughEnergy() ? kFullRise : 0.0f));
}

// Wires the panel for all slots, then moves the bars of the heroes present out of the panel and
// onto the board inside a ProcessBar. Tap handlers are added on every call, so it is meant to run
// once per screen.
void BoardHeroes::initActorUI() {
    eng::Node* layer = panelRoot(board_);
    if (!layer) return;
    for (int i = 0; i < kHeroes; ++i) {
        const int n = i + 1;
        auto tap = [this](eng::Ref* sender) { actorButtonCallback(sender); };
        auto* button = dynamic_cast<eng::ui::Widget*>(findNode(layer, fmt::format("Button_{}", n)));
        // A screen without its hero panel (a bare layout) still gets a plain
        // skill button for each hero, in a row along the bottom as the panel
        // has them, so that a full hero can be tapped there too.
        if (!button && actors_[i]) {
            if (auto* bare = eng::ui::Button::create()) {
                // The name is needed twice: getActorButton finds the button by it, and
                // indexFromButtonName reads the slot from its last digit.
                bare->setName(fmt::format("Button_{}", n));
                // Lets the size set on the next line stand, where the widget would otherwise take
                // its size from its content.
                bare->ignoreContentAdaptWithSize(false);
                bare->setContentSize(kBareButtonSize);
                bare->setAnchorPoint({0.5f, 0.5f});
                // The four slots come to x = 95, 272, 449 and 626.
                bare->setPosition({kBareButtonX + kBareButtonStep * static_cast<float>(i), kBareButtonY});
                layer->addChild(bare, kBareButtonZ);
                button = bare;
            }
        }
        if (button) {
            // Stays hidden until updateActorUI finds the hero full.
            button->setVisible(false);
            button->addClickEventListener(tap);
        }
        // A second tap area for the same skill. Its name ends in the same digit, so the same
        // callback finds the slot.
        if (auto* area = dynamic_cast<eng::ui::Widget*>(findNode(layer, fmt::format("ji_neng_button_{}", n))))
            area->addClickEventListener(tap);
        if (eng::Node* tip = findNode(layer, fmt::format("ti_shi_{}", n))) {
            tip->setVisible(false);
            // Tag 1 is how playActorTip finds the skeleton again; the check keeps a second one
            // from being added.
            if (!tip->getChildByTag(1))
                if (eng::SkeletonAnimation* skeleton =
                        SpineDataCache::getInstance()->createAnimationWithBinary("bisha_4.skel", "bisha_4.atlas", 1))
                    tip->addChild(skeleton, 0, 1);
        }
        if (eng::Node* frame = findNode(layer, fmt::format("Image_nengliang_{}", n))) frame->setVisible(actors_[i] != nullptr);
        if (!actors_[i]) continue;
        eng::Node* bar = findNode(layer, fmt::format("jin_du_tiao_{}", n));
        if (!bar || !bar->getParent()) continue;
        // Has to be read while the bar still has its parent, because the position is converted
        // through it.
        const eng::Vec2 at = board_.convertToNodeSpace(bar->getParent()->convertToWorldSpace(bar->getPosition()));
        // Removing the bar from its parent could destroy it, so it is retained until it has been
        // handed to the ProcessBar.
        bar->retain();
        bar->removeFromParent();
        // The drawn width, scale included: 200 units at scale 0.5 give 100, so the left edge goes
        // to -50 and the full bar is centred on the ProcessBar's origin.
        const float width = bar->getContentSize().width * bar->getScaleX();
        // The scale of a full bar, kept because the callback below scales against it: 0.8 at 50
        // percent becomes 0.4.
        const float scaleX = bar->getScaleX();
        bar->setAnchorPoint({0.0f, 0.5f});
        bar->setPosition({-width / 2, 0});
        // The bar grows from its left edge.
        ProcessBar* process = ProcessBar::create(bar, [bar, scaleX](float percent) { bar->setScaleX(scaleX * percent / 100.0f); });
        bar->release();
        if (!process) continue;
        process->setPosition(at);
        board_.addChild(process, 14);
        bars_[i] = process;
    }
}

// Sends the heroes in one after another. An empty slot costs no time: with slots 0 and 2 filled
// they start at 0.3 s and 0.4 s.
void BoardHeroes::startActors() {
    board_.events().record({.kind = BoardEventKind::StartActors});
    if (!anyActor()) return;
    board_.scheduleOnce([this](float) { playSound(sound::kHeroesEnter); }, 0.3f, "actorsEnter");
    float delay = 0.3f;
    for (int i = 0; i < kHeroes; ++i) {
        MatchThreeActor* actor = actors_[i];
        if (!actor) continue;
        // The slot in the name gives each hero its own timer.
        board_.scheduleOnce([actor](float) { actor->start(); }, delay, fmt::format("actorStart{}", i));
        delay += 0.1f;
    }
}

// Choosing a new colour makes its hero active and returns 0. Choosing the active colour again
// clears the choice and returns that colour, without calling nonactiveActor. Passing 0 lets the
// present hero go and leaves no colour active.
int BoardHeroes::activate(int colour) {
    // A reference, so the assignments below change the turn state itself.
    int& active = board_.turnState().activeColor;
    if (colour != 0 && colour == active) {
        active = 0;
        return colour;
    }
    nonactiveActor(active);
    activeActor(colour);
    active = colour;
    return 0;
}

void BoardHeroes::activeActor(int colour) {
    board_.events().record({.kind = BoardEventKind::ActiveActor, .value = colour});
    if (MatchThreeActor* actor = getActor(colour)) actor->active();
}

void BoardHeroes::nonactiveActor(int colour) {
    board_.events().record({.kind = BoardEventKind::NonactiveActor, .value = colour});
    if (MatchThreeActor* actor = getActor(colour)) actor->nonactive();
}

// Flies one ball from `point` to the hero and gives 1 energy when it lands. Nothing happens once
// the board is complete or when the colour has no hero.
void BoardHeroes::collectEnergy(const eng::Vec2& point, int colour, bool fast) {
    if (board_.isComplete()) return;
    const int index = getActorIndexByColor(colour);
    if (!actorAt(index)) return;
    board_.events().record({.kind = BoardEventKind::CollectEnergy, .value = colour});
    const eng::Vec2 to = target_[index];
    const float duration = point.distance(to) / (fast ? kBallSpeedFast : kBallSpeed);
    // The curve's control points, 1:1 from the board's generator (drawn with
    // or without a picture to fly, so that a game plays alike either way).
    const bool first = board_.getRandom()->randomIndex(2) == 0;
    // The draw picks one of two curve shapes. c1 and c2 must take the same branch, as they belong
    // together in pairs.
    const eng::Vec2 c1 = first ? eng::Vec2(0.55f, 0.2f) : eng::Vec2(0.22f, 0.43f);
    const eng::Vec2 c2 = first ? eng::Vec2(0.68f, 0.39f) : eng::Vec2(0.24f, 0.66f);
    ParticlePool* pool = board_.effects().energyStars;
    eng::ParticleSystemQuad* ball = pool ? pool->getNode() : nullptr;
    if (ball) {
        ball->setPosition(point);
        ball->setScale(0.3f);
        ball->runAction(eng::Spawn::create(
            {createBezierTo(duration, point, to, c1, c2), eng::ScaleTo::create(duration, 1.0f)}));
    }
    playSound(sound::kEnergyFlies);
    // Counts balls from launch to landing, drawn or not; the timer below takes each off again.
    ++ballsInAir_;
    // The timer is the board's, not the ball's, so the energy arrives even when there is no
    // picture to fly. ballSerial_ makes every name different, so that balls in the air together do
    // not share a timer.
    board_.scheduleOnce(
        [this, index, ball, pool](float) {
            --ballsInAir_;
            if (ball && pool) {
                // The flight lasts just as long as this timer and may not have finished its last
                // step; a ball recycled with it running would keep moving on its next use.
                ball->stopAllActions();
                pool->recycle(ball);
            }
            addEnergy(index, 1);
            // An absorb effect still visible is left to play on, so balls landing close together
            // do not restart it.
            if (eng::SkeletonAnimation* absorb = board_.effects().heroAbsorb[static_cast<std::size_t>(index)];
                absorb && !absorb->isVisible()) {
                absorb->setPosition(target_[index]);
                absorb->setVisible(true);
                absorb->setTimeScale(0.5f);
                absorb->setAnimation(0, "animation", false);
            }
        },
        duration, fmt::format("energy{}", ++ballSerial_));
}

// Energy for a full hero is dropped. A true result from the actor is taken as the moment it fills,
// which switches the panel, plays the tip and raises the hero.
void BoardHeroes::addEnergy(int index, int amount) {
    MatchThreeActor* actor = actorAt(index);
    if (!actor || actor->isEnoughEnergy()) return;
    if (actor->addEnergy(amount)) {
        updateActorUI();
        playActorTip(index);
        actor->stopAllActions();
        // MoveBy is relative, so the hero is put back on its base first; from a point halfway
        // through another move it would end too high or too low.
        actor->setPosition(base_[index]);
        actor->runAction(eng::MoveBy::create(kRiseTime, {0, kFullRise}));
    }
    // Runs after filling too, though updateActorUI has hidden the bar by then.
    if (ProcessBar* bar = bars_[index]) bar->setTargetPercent(actor->getEnergyPercent());
}

bool BoardHeroes::isEnoughEnergy(int index) const {
    const MatchThreeActor* actor = actorAt(index);
    return actor && actor->isEnoughEnergy();
}

// True means the cast may go ahead. In the guide level nothing is taken and the panel and the hero
// stay as they are; elsewhere the actor must accept the payment, or nothing changes.
bool BoardHeroes::useEnergy(int index) {
    MatchThreeActor* actor = actorAt(index);
    if (!actor) return false;
    // The skill level's own id (a special level of the same number is
    // another level and pays as usual).
    if (board_.getLevelRecord().id == kSkillGuideLevel) return true;
    if (!actor->useEnergy()) return false;
    // Must follow the payment, as it reads the actor's energy to choose between button and bar.
    updateActorUI();
    if (ProcessBar* bar = bars_[index]) bar->reset();
    actor->stopAllActions();
    // Starts from the exact raised place, even if the rise was still running, so that the move
    // down ends on the base.
    actor->setPosition(base_[index] + eng::Vec2(0, kFullRise));
    actor->runAction(eng::MoveBy::create(kRiseTime, {0, -kFullRise}));
    return true;
}

// Slots count from 0 but the panel's names from 1: slot 0 is Button_1.
eng::Node* BoardHeroes::getActorButton(int index) const {
    return findNode(panelRoot(board_), fmt::format("Button_{}", index + 1));
}

eng::Node* BoardHeroes::getActorTipLabel(int index) const {
    return findNode(panelRoot(board_), fmt::format("ti_shi_{}", index + 1));
}

// Shows button and tip for a full hero, frame and bar for any other, so one of the two pairs is
// visible at a time. Slots without a hero are passed over.
void BoardHeroes::updateActorUI() {
    eng::Node* layer = panelRoot(board_);
    if (!layer) return;
    for (int i = 0; i < kHeroes; ++i) {
        const MatchThreeActor* actor = actors_[i];
        if (!actor) continue;
        const bool full = actor->isEnoughEnergy();
        if (eng::Node* button = getActorButton(i)) {
            button->setVisible(full);
            // Slot 1 casts the freeze, so its button is dimmed while the board is frozen.
            if (auto* widget = dynamic_cast<eng::ui::Widget*>(button))
                widget->setBright(!(i == 1 && skills_.isFrozen()));
        }
        if (eng::Node* tip = getActorTipLabel(i)) tip->setVisible(full);
        if (eng::Node* frame = findNode(layer, fmt::format("Image_nengliang_{}", i + 1))) frame->setVisible(!full);
        if (bars_[i]) bars_[i]->setVisible(!full);
    }
}

// Brings the panel in line with the energy the actors hold now, adding and spending none. It does
// not move the heroes; placeActor does that.
void BoardHeroes::refreshActorUI() {
    updateActorUI();
    for (int i = 0; i < kHeroes; ++i) {
        if (!actors_[i] || !bars_[i]) continue;
        bars_[i]->reset();
        bars_[i]->setTargetPercent(actors_[i]->getEnergyPercent());
    }
}

void BoardHeroes::playActorTip(int index) {
    eng::Node* tip = getActorTipLabel(index);
    if (!tip) return;
    tip->setVisible(true);
    auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(tip->getChildByTag(1));
    if (!skeleton) return;
    // Animation names count from 0 while the panel's nodes count from 1: slot 0 plays chuxian_0 on
    // ti_shi_1. The three clips queue on track 0.
    skeleton->setAnimation(0, fmt::format("chuxian_{}", index), false);
    skeleton->addAnimation(0, fmt::format("daiji_{}", index), false);
    // The positive delay starts this clip 0.8 s after the one before it starts, instead of at its
    // end.
    skeleton->addAnimation(0, fmt::format("xiaoshi_{}", index), false, 0.8f);
}

void BoardHeroes::castPassiveSkill(int colour) {
    if (board_.isComplete()) return;
    MatchThreeActor* actor = getActor(colour);
    if (!actor) return;
    board_.events().record({.kind = BoardEventKind::ActorCastPassiveSkill, .value = colour});
    // The turn holds here until the cast lets the skill go.
    BlockIfAction* hold = BlockIfAction::create([](BlockIfAction*) { return true; }, true);
    // releasePassiveSkill removes the hold by this id; its condition stays true, so it does not
    // end by itself.
    hold->setId(kPassiveWaitId);
    // The hold has to be in the list before the actor casts. If the callback ran at once, there
    // would be nothing to remove yet and the hold would stay for good.
    board_.getActionList()->pushFront(hold);
    actor->castPassiveSkill([this, colour] { releasePassiveSkill(colour); });
}

void BoardHeroes::releasePassiveSkill(int colour) {
    ActionList* list = board_.getActionList();
    // Comes before the early returns, so the turn goes on even when there is no hero or no cell to
    // strike.
    list->removeAction(kPassiveWaitId);
    const int index = getActorIndexByColor(colour);
    if (!actorAt(index)) return;
    ++passiveCasts_;
    // Ordinary cells and, weighted by how many blows they take, the cells
    // with something to break.
    std::vector<MapLocation> ordinary = board_.getHarmfulLocations(true, false);
    // A cell that takes several blows is listed several times, so it is more likely to be drawn
    // and can be drawn twice.
    std::vector<MapLocation> harmful = board_.getHarmfulLocations(false, true);
    RandomFactory* random = board_.getRandom();
    auto pick = [random](int n) { return random->randomIndex(n); };
    shuffleForward(ordinary, pick);
    shuffleForward(harmful, pick);
    // Breakable cells go in front, with ordinary ones behind to fill up. With one breakable entry,
    // slot 3 strikes that cell and then one ordinary cell.
    harmful.insert(harmful.end(), ordinary.begin(), ordinary.end());
    const std::vector<MapLocation>& pool = index == 3 ? harmful : ordinary;
    if (pool.empty()) return;
    std::vector<MapLocation> targets(pool.begin(), pool.begin() + std::min<std::size_t>(pool.size(), kPassiveTargets));

    WrapAction* wrap = WrapAction::create();
    const eng::Vec2 from = target_[index];
    // Counts the balls already sent to each cell in this cast.
    std::map<MapLocation, int> repeats;
    for (const MapLocation& cell : targets) {
        const eng::Vec2 centre = MatchThreeChessBoard::positionForMapLoction(cell);
        // Slot 2 strikes with a bolt instead of a ball, so it has no flight time and converts
        // after a fixed 0.2 s.
        if (index == 2) {
            if (eng::SkeletonAnimation* bolt = board_.getOneLighting(from, centre)) {
                bolt->setVisible(true);
                bolt->setTimeScale(0.6f);
                bolt->setAnimation(0, "animation", false);
            }
            wrap->pushBack(DelayedAction::create(
                0.2f, FunctionAction::create([this, cell] { board_.convertTileType(cell, MatchThreeTile::Lightning, false); }),
                false));
            continue;
        }
        // Slot 0 asks the board for a type, slot 1 makes squares; for slot 3 the 0 is not used,
        // since it breaks rather than converts.
        const int type = index == 0 ? board_.getConvertType(2) : index == 1 ? MatchThreeTile::Square : 0;
        // A target 640 units away is reached in 0.5 s.
        const float flight = from.distance(centre) / kPassiveSpeed;
        // Takes the count before raising it: the first ball to a cell gets 0 and no wait, the
        // second gets 1 and waits 0.2 s.
        const int repeat = repeats[cell]++;
        const float wait = repeat > 0 ? kRepeatDelay * static_cast<float>(repeat) : 0.0f;
        eng::SkeletonAnimation* ball = board_.getEnergyBall(index, from, centre);
        SkeletonPool* balls = board_.effects().passiveBalls;
        if (ball) {
            ball->setVisible(true);
            ball->runAction(eng::Sequence::create(
                {eng::DelayTime::create(wait), eng::EaseSineOut::create(eng::MoveTo::create(flight, centre))}));
        }
        // The strike is timed by numbers alone, so it happens at the same moment whether or not a
        // ball was drawn.
        wrap->pushBack(DelayedAction::create(
            wait + flight, FunctionAction::create([this, index, type, cell, ball, balls] {
                if (ball && balls) {
                    ball->stopAllActions();
                    balls->recycle(ball);
                }
                if (index != 3) {
                    board_.convertTileType(cell, type, false);
                    return;
                }
                // Looked up on landing rather than at the cast, because an earlier ball may have
                // changed the cell.
                const MatchThreeTile* tile = board_.tileAt(cell);
                const bool obstacle =
                    tile && (tile->isLocked() || tile->isWooden() || tile->isWater() || tile->isBamboo());
                // Ice is broken directly only when no obstacle stands on it; otherwise the blow
                // goes to the tile. A cell with neither ice nor tile just shows the effect.
                if (!obstacle && board_.getIceLevel(cell) > 0)
                    board_.demoteIce(cell);
                else if (tile)
                    board_.eliminateTile(cell, false, true, true);
                board_.playRemoveEffect(cell);
            }),
            false));
    }
    // Pushed to the front in reverse, so the list runs the strikes first, then the sync, then the
    // half-second wait, all ahead of what was already queued.
    list->pushFront(WaitAction::create(0.5f));
    list->pushFront(SyncAction::create());
    list->pushFront(wrap);
}

// Reads just the last character, so Button_3 and ji_neng_button_3 both give slot 2. An empty name
// or another ending gives -1.
int BoardHeroes::indexFromButtonName(const std::string& name) {
    if (name.empty()) return -1;
    const char last = name.back();
    if (last < '1' || last > '4') return -1;
    return last - '1';
}

void BoardHeroes::actorButtonCallback(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    const int index = indexFromButtonName(node->getName());
    if (index < 0) return;
    castActiveSkill(index);
}

// Refused while the board is moving or complete, and for a slot without a hero. The slot fixes the
// skill. Energy is not spent here, and the button sound follows whatever the skill did.
void BoardHeroes::castActiveSkill(int index) {
    if (board_.isMoving() || board_.isComplete()) return;
    if (!actorAt(index)) return;
    switch (index) {
        case 0: skills_.eliminateChessBoard(); break;
        case 1: skills_.freezeChessBoard(); break;
        case 2: skills_.shuffleChessBoard(); break;
        case 3: skills_.restoreChessBoard(); break;
        default: return;
    }
    playSound(sound::kButton);
}

}  // namespace larder
