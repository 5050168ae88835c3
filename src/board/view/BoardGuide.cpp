/*
 * Runs the tutorial of a level as a queue of step ids. startGuide fills the queue from the guide
 * table and adds the mask, character, finger and talk box beside the board; stepGuide then takes
 * one step off and schedules its parts on the board's timers. stepOverGuide hides a step but keeps
 * the nodes for the next one, and finishGuide takes everything down once the queue is empty or the
 * board is complete. Delayed parts carry the step's serial number and do nothing after it changes.
 * A non-null mask_ is what marks the guide as running.
 */
#include "board/view/BoardGuide.h"

#include <sstream>

#include <fmt/format.h>

#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeRule.h"
#include "board/heroes/BoardHeroes.h"
#include "data/DBCManage.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/GameUtils.h"
#include "util/MaskLayer.h"
#include "util/SpineDataCache.h"

namespace larder {

namespace {

// The goal kind whose remaining count the talk text 2 shows.
constexpr int kCountedGoal = 14;
constexpr int kCountedText = 2;
constexpr float kShowDelay = 1.0f;
// The talk box picture as the screen's layout has it: its size and the
// inner part that stretches around the text.
constexpr const char* kTalkBoxImage = "talk_box.png";
const eng::Size kTalkBoxSize{420, 180};
// Of the 420 x 180 picture this leaves 40 at the left and right, 30 below and 40 above that do not
// stretch.
const eng::Rect kTalkBoxInsets{40, 30, 340, 110};
// The ring over the skill button.
const eng::Size kRingSize{120, 120};

// Finds a step's row by id, but only in a table with at least minColumns columns. Callers pass
// column + 1, so a non-null row can be indexed at that column: reading column 7 asks for 8
// columns.
const DBC::DBC_FIELD* stepRow(int stepId, int minColumns) {
    const DBC* table = DBCManage::getInstance()->getDataBase(BoardGuide::kGuideTable);
    if (!table || table->getColumnCount() < minColumns) return nullptr;
    return table->search(stepId);
}

}  // namespace

BoardGuide::~BoardGuide() {
    // The dispatcher may be gone with the scene; the listener was taken off
    // when the board left it (finishGuide or the board's onExit).
    if (tap_) tap_->release();
    // Drops the reference taken in startGuide. finishGuide releases the mask and clears the
    // pointer, so after a finished guide there is nothing left to release here.
    if (mask_) mask_->release();
}

// The guide's nodes become siblings of the board, so they do not move or scale with it. A board
// without a parent takes them itself. The answer is worked out on each call, so the board should
// be in its scene before startGuide.
eng::Node* BoardGuide::parent() const { return board_.getParent() ? board_.getParent() : &board_; }

// A missing table or row, a column that is not text and a null string all read as "-", the same
// mark a table cell uses for no value.
std::string BoardGuide::cellText(int stepId, int column) const {
    const DBC* table = DBCManage::getInstance()->getDataBase(kGuideTable);
    const DBC::DBC_FIELD* row = stepRow(stepId, column + 1);
    // The row must be tested first: a row is only found when the table is loaded and wide enough,
    // so the table pointer is not used before that is known.
    if (!row || table->getColumnType(column) != DBC::kTypeString) return "-";
    const char* s = row[column].toString();
    return s ? s : "-";
}

// Gives 0 when the row is missing or the column holds text. As a position code 0 means the origin,
// and in column 7 it means a step without the skill ring.
int BoardGuide::cellInt(int stepId, int column) const {
    const DBC* table = DBCManage::getInstance()->getDataBase(kGuideTable);
    const DBC::DBC_FIELD* row = stepRow(stepId, column + 1);
    if (!row || table->getColumnType(column) == DBC::kTypeString) return 0;
    return row[column].toInt();
}

// Both halves must be whole numbers to the last character. "3,4" gives x 3 and y 4 if that cell is
// on the board; "3,4,5" fails because the second number stops at the next comma.
MapLocation BoardGuide::getMapLocationFromText(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return MapLocation::NullLocation;
    try {
        // Receives the number of characters stoi consumed, which is how trailing text is noticed.
        std::size_t used = 0;
        const int x = std::stoi(text.substr(0, comma), &used);
        if (used != comma) return MapLocation::NullLocation;
        const std::string rest = text.substr(comma + 1);
        const int y = std::stoi(rest, &used);
        if (used != rest.size()) return MapLocation::NullLocation;
        const MapLocation cell{x, y};
        return MatchThreeChessBoard::isValid(cell) ? cell : MapLocation::NullLocation;
    } catch (const std::exception&) {
        // stoi throws on an empty half such as "3," and on a number too large for int; both count
        // as no cell.
        return MapLocation::NullLocation;
    }
}

// Column 2 holds cells separated by white space, so a pair must not contain a space itself. Items
// that are no valid cell are dropped and the others keep their order; a lone "-" gives an empty
// list.
std::vector<MapLocation> BoardGuide::getGuideHighlightLocations(int stepId) const {
    std::vector<MapLocation> cells;
    std::istringstream in(cellText(stepId, 2));
    std::string item;
    while (in >> item) {
        const MapLocation cell = getMapLocationFromText(item);
        if (cell != MapLocation::NullLocation) cells.push_back(cell);
    }
    return cells;
}

eng::Vec2 BoardGuide::getPandaPosition(int code) {
    switch (code) {
        case 2: return {150, 300};
        case 4: return {150, 700};
        case 6: return {150, 50};
        default: return {0, 0};
    }
}

// The box keeps a fixed offset from the character: code 2 puts the character at (150, 300) and the
// box at (240, 450).
eng::Vec2 BoardGuide::getGuideTalkboxPosition(int code) { return getPandaPosition(code) + eng::Vec2(90, 150); }

bool BoardGuide::isTalkBoxShown() const { return talkShown_; }
bool BoardGuide::isFingerShown() const { return fingerShown_; }

// The one step left in the queue is the one handleSPGuide will take. Once that has run the queue
// is empty, so this turns false again. stepGuide uses the same level and queue test to leave out
// the tap listener, so the two must change together.
bool BoardGuide::waitsForSkill() const {
    return shown_ && board_.getLevelRecord().id == kSkillLevel && forcedA_ == MapLocation::NullLocation &&
           skillCell_ == MapLocation::NullLocation && steps_.size() == 1;
}

void BoardGuide::startGuide() {
    // The steps are queued in table order, not sorted by id. Eight columns are required because a
    // step is read up to column 7.
    steps_.clear();
    const int level = board_.getLevelRecord().id;
    if (const DBC* table = DBCManage::getInstance()->getDataBase(kGuideTable); table && table->getColumnCount() >= 8)
        for (int r = 0; r < table->getRowCount(); ++r) {
            const DBC::DBC_FIELD* id = table->search(r, 0);
            const DBC::DBC_FIELD* lv = table->search(r, 1);
            if (id && lv && lv->toInt() == level) steps_.push_back(id->toInt());
        }
    // The mask is given the board's own touch listener; the cast gives null if the board has a
    // listener of another kind.
    eng::EventListenerTouchOneByOne* wrapped = dynamic_cast<eng::EventListenerTouchOneByOne*>(board_.getListener());
    mask_ = MaskLayer::create(wrapped, 0);
    if (mask_) {
        // The guide keeps its own reference beside the parent's, given back in finishGuide or the
        // destructor.
        mask_->retain();
        parent()->addChild(mask_, 13);
        mask_->setVisible(false);
    }
    SpineDataCache* cache = SpineDataCache::getInstance();
    // Either skeleton may be null when its files cannot be read. The steps still run then, so each
    // later use tests the pointer.
    if ((character_ = cache->createAnimationWithBinary("xsyd.skel", "xsyd.atlas", 0.8f))) {
        character_->setVisible(false);
        parent()->addChild(character_, 13);
    }
    if ((finger_ = cache->createAnimationWithBinary("xzh.skel", "xzh.atlas", 0.5f))) {
        finger_->setVisible(false);
        parent()->addChild(finger_, 13);
    }
    talkBox_ = eng::Node::create();
    talkBox_->setVisible(false);
    parent()->addChild(talkBox_, 13);
    // The box stretches around its text: its corners and tail stay as drawn.
    if ((talkImage_ = eng::ui::ImageView::create(kTalkBoxImage))) {
        talkImage_->setScale9Enabled(true);
        talkImage_->setCapInsets(kTalkBoxInsets);
        // Without this the view would fall back to the picture's own size and the sizes set here
        // and in setGuideTalkbox would not hold.
        talkImage_->ignoreContentAdaptWithSize(false);
        talkImage_->setAnchorPoint({0, 0});
        talkImage_->setContentSize(kTalkBoxSize);
        talkBox_->addChild(talkImage_, 0);
    }
    if (eng::Sprite* touch = eng::Sprite::create("dian_ji_ji_xu.png")) {
        touch->setName("TouchScreen");
        touch->setPosition({230, -15});
        touch->setVisible(false);
        talkBox_->addChild(touch, 2);
        touchScreenSprite_ = touch;
    }
    if ((talkLabel_ = eng::Label::createWithTTF("", "mnjyh.ttf", 32))) {
        talkLabel_->setTextColor({102, 148, 202, 255});
        talkLabel_->setMaxLineWidth(350);
        talkLabel_->setAnchorPoint({0, 0});
        // The label starts at the corner of the stretching part, so the text lies over the area
        // that grows with it.
        talkLabel_->setPosition(kTalkBoxInsets.origin);
        talkBox_->addChild(talkLabel_, 1);
    }
    // The board is locked before the first step is shown; stepGuide then sets the lock again with
    // that step's cells.
    board_.setGuideLock(true);
    board_.setMoving(false);
    stepGuide();
    // Slot 0 is also the hero whose button skillCorner rings.
    if (level == kSkillLevel) board_.heroes().addEnergy(0, 100000);
}

// Takes the next step off the queue and starts it; with an empty queue nothing changes. Because
// the shown step has already left the queue, steps_.size() counts only the steps still to come.
void BoardGuide::stepGuide() {
    if (steps_.empty()) return;
    const int g = steps_.front();
    steps_.pop_front();
    if (board_.isComplete()) {
        finishGuide();
        return;
    }
    current_ = g;
    shown_ = true;
    // Each shown step gets a new number, which its timers compare with serial_ when they fire.
    const int serial = ++serial_;
    // Schedules a part of this step on the board. The key joins the part's name and the serial, as
    // in "guidetalk3" for step number 3, so timers of two steps never share a key.
    auto later = [this, serial](float delay, const std::string& what, std::function<void()> fn) {
        board_.scheduleOnce(
            [this, serial, fn = std::move(fn)](float) {
                // A step already stepped over, or a finished guide, has changed serial_ or cleared
                // mask_, so its late parts are dropped here.
                if (serial == serial_ && mask_) fn();
            },
            delay, fmt::format("guide{}{}", what, serial));
    };
    if (mask_) {
        // The holes of the step before must go before the mask comes back; the new ones open only
        // with the "holes" timer.
        mask_->removeAllStencil();
        mask_->fadeIn(0.3f, true, 180);
    }
    highlights_ = getGuideHighlightLocations(g);
    const int code = cellInt(g, 5);
    if (character_) {
        character_->setPosition(getPandaPosition(code));
        // The plain pointer is enough: finishGuide changes serial_ as well as removing the node,
        // so this timer no longer runs its body after that.
        eng::SkeletonAnimation* character = character_;
        later(0.5f, "character", [character] {
            character->setVisible(true);
            character->setAnimation(0, "ruchang", false);
            character->addAnimation(0, "huishou", true);
        });
    }
    // Columns 3 and 4 are the two cells of the forced swap. A first cell that does not parse makes
    // this a step without a swap, which is ended by a tap, the skill or the timer of step 1.
    forcedA_ = getMapLocationFromText(cellText(g, 3));
    forcedB_ = getMapLocationFromText(cellText(g, 4));
    board_.setGuideLock(true, forcedA_, forcedB_);
    if (forcedA_ != MapLocation::NullLocation) {
        if (finger_) finger_->setPosition(board_.worldPositionForMapLoction(forcedA_));
        later(kShowDelay, "finger", [this] {
            // The flag has to be set before playFingerAnim, which returns at once while it is
            // false.
            fingerShown_ = true;
            if (finger_) finger_->setVisible(true);
            playFingerAnim();
        });
    }
    setGuideTalkbox(g);
    // The level's first step keeps its talk box hidden.
    if (g != 1)
        later(kShowDelay, "talk", [this] {
            talkShown_ = true;
            if (talkBox_) talkBox_->setVisible(true);
        });
    // Column 7 above 0 also opens the ring over the skill button.
    const bool corner = cellInt(g, 7) > 0;
    later(kShowDelay, "holes", [this, corner] {
        if (eng::Node* holes = mask_->getStencilContainer()) {
            // The holes take the board's position and scale, so the stencils below can be given in
            // board coordinates.
            holes->setPosition(board_.getPosition());
            holes->setScale(board_.getScale());
        }
        // A cell's hole is its base picture, else a plain square of its size.
        for (const MapLocation& cell : highlights_) {
            // The picture is placed by its centre, the plain square by its lower left corner,
            // hence the half tile taken off in the fallback.
            const eng::Vec2 centre = MatchThreeChessBoard::positionForMapLoction(cell);
            if (!mask_->addStencil("base_0_15.png", centre, TileSize)) mask_->addStencil(centre - TileSizeHalf, TileSize);
        }
        if (corner) {
            // The point is in world space. The ring needs it in board space like the other holes,
            // the finger in the space of the parent it hangs on.
            const eng::Vec2 at = skillCorner();
            // The ring's picture, else a plain square of its size.
            const eng::Vec2 ring = board_.convertToNodeSpace(at);
            if (!mask_->addStencil("guide_circle.png", ring, {}))
                mask_->addStencil(ring - eng::Vec2(kRingSize.width, kRingSize.height) * 0.5f, kRingSize);
            fingerShown_ = true;
            fingerAnimation_ = "shou_zhi";
            if (finger_) {
                finger_->setPosition(parent()->convertToNodeSpace(at));
                finger_->setVisible(true);
                finger_->setAnimation(0, "shou_zhi", true);
            }
        }
    });
    // This tests the step's id in the table, not its place in the queue. Such a step gets no tap
    // listener either and ends by its timer.
    if (g == 1) {
        talkShown_ = false;
        if (talkBox_) talkBox_->stopAllActions();
        later(kFirstStepOver, "stepOver", [this] { stepOverGuide(); });
    }
    if (forcedA_ == MapLocation::NullLocation) {
        // On the skill level the last step belongs to the skill.
        if (board_.getLevelRecord().id == kSkillLevel && steps_.size() == 1) return;
        // The listener comes with the talk box after 1 s, so an earlier tap cannot close a step
        // that is not yet readable.
        if (g != 1) later(kShowDelay, "tap", [this] { addTapListener(); });
    }
}

eng::Vec2 BoardGuide::skillCorner() const {
    // The ring opens over the red hero's skill button, so that a tap there
    // passes the mask; without the button, the screen's corner.
    if (const eng::Node* button = board_.heroes().getActorButton(0)) {
        const eng::Size size = button->getContentSize();
        // Half the button's size is its centre in its own space, whatever its anchor point is.
        return button->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    return {100, 100};
}

// Any older listener is taken off first, so at most one is registered and tap_ always names it.
void BoardGuide::addTapListener() {
    removeTapListener();
    tap_ = eng::EventListenerTouchOneByOne::create();
    tap_->retain();
    // Swallowing keeps the tap that ends the step from also reaching the listeners behind this
    // one.
    tap_->setSwallowTouches(true);
    tap_->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        stepOverGuide();
        removeTapListener();
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(tap_, -1);
}

// Does nothing without a listener, so the several paths that end a step may all call it.
void BoardGuide::removeTapListener() {
    if (!tap_) return;
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(tap_);
    tap_->release();
    tap_ = nullptr;
}

void BoardGuide::setGuideTalkbox(int g) {
    // Column 6 is the row id in the talk table. When nothing is found the text is empty and still
    // replaces that of the step before.
    const int textId = cellInt(g, 6);
    std::string text;
    if (const DBC* talks = DBCManage::getInstance()->getDataBase(kTalkTable); talks && talks->getColumnCount() >= 2)
        if (const DBC::DBC_FIELD* row = talks->search(textId); row && talks->getColumnType(1) == DBC::kTypeString)
            text = row[1].toString() ? row[1].toString() : "";
    // Only the first "%d" is replaced, by plain text and not by a format call: "%d left" with 5 to
    // go becomes "5 left". Without a rule the number is 0.
    if (textId == kCountedText && !text.empty()) {
        const int left = board_.getRule() ? board_.getRule()->getNumber(kCountedGoal) : 0;
        // The talk text is data: it may hold one number and nothing else.
        const std::size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, std::to_string(left));
    }
    talkText_ = text;
    if (talkLabel_) {
        talkLabel_->setString(text);
        // The box as loaded, grown by the text beyond its inner part.
        const eng::Size textSize = talkLabel_->getContentSize();
        if (talkImage_)
            talkImage_->setContentSize({kTalkBoxSize.width + textSize.width - kTalkBoxInsets.size.width,
                                        kTalkBoxSize.height + textSize.height - kTalkBoxInsets.size.height});
    }
    if (talkBox_) talkBox_->setPosition(getGuideTalkboxPosition(cellInt(g, 5)));
    // The hint to touch the screen goes only with steps that name neither swap cell.
    touchScreen_ = cellText(g, 3) == "-" && cellText(g, 4) == "-";
    if (touchScreenSprite_) touchScreenSprite_->setVisible(touchScreen_);
}

// Plays the pointing hand and then the arrow of the swap, and starts itself again when the arrow
// completes, since a loop flag would repeat only one of the two.
void BoardGuide::playFingerAnim() {
    if (!fingerShown_) return;
    // Stored before the test for the skeleton, so getFingerAnimation answers even when the finger
    // could not be loaded.
    fingerAnimation_ = fmt::format("jiantou_{}", getDirectionByLocations(forcedA_, forcedB_));
    if (!finger_) return;
    finger_->setAnimation(0, "shou_zhi", false);
    eng::TrackEntry* arrow = finger_->addAnimation(0, fingerAnimation_, false);
    // The round ends when the step changes or the finger is hidden, even if a completion still
    // arrives.
    const int serial = serial_;
    if (arrow)
        arrow->setCompleteListener([this, serial](eng::TrackEntry*) {
            if (serial == serial_ && fingerShown_) playFingerAnim();
        });
}

// Ends the shown step. After the last one the whole guide is finished; otherwise the nodes are
// only hidden, ready for the next stepGuide.
void BoardGuide::stepOverGuide() {
    if (!mask_) return;
    ++stepsOver_;
    if (steps_.empty()) {
        finishGuide();
        return;
    }
    ++serial_;  // the step's pending timers do nothing any more
    shown_ = false;
    mask_->fadeOut();
    talkShown_ = false;
    fingerShown_ = false;
    if (talkBox_) talkBox_->setVisible(false);
    if (character_) character_->setVisible(false);
    if (finger_) {
        finger_->setVisible(false);
        finger_->stopAllActions();
    }
    removeTapListener();
}

// Unlocks the board and clears the step's state even when no mask exists, so it may be called more
// than once.
void BoardGuide::finishGuide() {
    board_.setGuideLock(false);
    removeTapListener();
    ++serial_;
    skillCell_ = MapLocation::NullLocation;
    talkShown_ = false;
    fingerShown_ = false;
    shown_ = false;
    if (!mask_) return;
    mask_->stopAllActions();
    mask_->fadeOutAndRemove(0.3f);
    // Gives back only the guide's own reference; the parent still holds the mask while it fades
    // out.
    mask_->release();
    mask_ = nullptr;
    // Removing the talk box takes its picture, label and touch hint along, so those three pointers
    // only need clearing below.
    for (eng::Node* n : {static_cast<eng::Node*>(talkBox_), static_cast<eng::Node*>(character_),
                         static_cast<eng::Node*>(finger_)})
        if (n) n->removeFromParent();
    talkBox_ = nullptr;
    talkImage_ = nullptr;
    talkLabel_ = nullptr;
    touchScreenSprite_ = nullptr;
    character_ = nullptr;
    finger_ = nullptr;
}

// Shows the skill's step without stepGuide: the mask fades out instead of in, nothing is delayed,
// and column 3 is read as the cell for the skill rather than as half of a swap.
void BoardGuide::handleSPGuide() {
    if (!mask_ || steps_.empty()) return;
    mask_->fadeOut();
    const int g = steps_.front();
    steps_.pop_front();
    current_ = g;
    shown_ = true;
    skillCell_ = getMapLocationFromText(cellText(g, 3));
    fingerShown_ = true;
    fingerAnimation_ = "shou_zhi";
    if (finger_ && skillCell_ != MapLocation::NullLocation) {
        finger_->setPosition(board_.worldPositionForMapLoction(skillCell_));
        finger_->setVisible(true);
        finger_->setAnimation(0, "shou_zhi", true);
    }
    setGuideTalkbox(g);
}

// Only the dispatcher's registration is undone here; the reference to the mask stays until
// finishGuide or the destructor.
void BoardGuide::detach() { removeTapListener(); }

}  // namespace larder
