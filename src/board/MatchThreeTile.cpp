/*
 * Holds one board piece: its type, its colour or level, the lock and crab on top of it, and the
 * skeletons that draw it. Setting the type rebuilds the picture through refreshImage, which
 * attaches skeletons under tags; the nodes come from the board's pools and go back there on
 * detaching. Hits arrive through eliminate or beAffected, which wear down the outer layers and
 * tell the caller whether the tile itself goes. On a board that is not shown, attaching is skipped
 * while the game state still changes. Tiles are reused, so resetTile has to clear whatever a
 * previous use left behind.
 */
#include "board/MatchThreeTile.h"

#include <fmt/format.h>

#include "app/SoundId.h"
#include "board/view/BoardPools.h"
#include "board/MatchThreeChessBoard.h"
#include "board/elements/MatchThreeCrab.h"
#include "engine/core/Renderer.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

MatchThreeTile* MatchThreeTile::create(MatchThreeChessBoard* board) {
    return eng::createAndInit<MatchThreeTile>(board);
}

bool MatchThreeTile::init(MatchThreeChessBoard* board) {
    if (!eng::Node::init()) return false;
    board_ = board;
    setContentSize(TileSize);
    setAnchorPoint({0.5f, 0.5f});
    resetTile();
    return true;
}

// Runs from init as well, so a new tile and a recycled one start from the same state. The
// attachments are detached here so that their nodes return to the pools and do not stay with an
// idle tile.
void MatchThreeTile::resetTile() {
    type_ = None;
    color_ = ColorNone;
    level_ = 0;
    eliminateCount_ = 0;
    maxEliminateCount_ = 0;
    lockLevel_ = 0;
    // A recycled tile takes its crab off the board with it.
    if (crab_ && board_) board_->releaseCrab(crab_);
    crab_ = nullptr;
    flamerDirs = -1;
    flamerColdDown = 0;
    roundStamp = 0;
    hasAffected = triggered = superSquare = doubleScore = changeType = shrimpJump = false;
    detachAllAttachments();
    active_ = false;
    clipping_ = false;
    clipRect_ = {};
    setLocalZOrder(0);
    setGlobalZOrder(0);
    setScale(1);
    setRotation(0);
}

// What value means depends on the type: a level for types with levels, nothing for SameColor, a
// colour for the rest. A type outside the range, None included, leaves the tile as it was;
// clearing a tile is resetTile's work.
void MatchThreeTile::setTileType(int type, int value) {
    if (type <= None || type > Stockpot) return;
    type_ = static_cast<Type>(type);
    if (isGetTypeLevel(type)) {
        level_ = value;
        color_ = ColorNone;
    } else if (type == SameColor) {
        color_ = ColorNone;
        level_ = 0;
    } else {
        color_ = static_cast<Color>(value);
        level_ = 0;
    }
    // A Square starts with two eliminations, other types with one. The count is set again on each
    // call, so changing the type also renews it.
    maxEliminateCount_ = eliminateCount_ = type == Square ? 2 : 1;
    refreshImage();
}

void MatchThreeTile::setLockLevel(int level) {
    lockLevel_ = level < 0 ? 0 : level;
    if (lockLevel_ > 0)
        attachAttachment(fmt::format("suo_{}", lockLevel_), 4, TagLock, false);
    else
        detachAttachment(TagLock);
}

int MatchThreeTile::getCrabLevel() const { return crab_ ? crab_->level : 0; }

// Zero or less gives the crab back to the board. A tile without a crab asks the board for a new
// one, with the level as its maximum too; an existing crab is capped at its own maximum, so asking
// for 5 when the maximum is 3 gives 3.
void MatchThreeTile::setCrabLevel(int level) {
    if (level <= 0) {
        if (crab_ && board_) board_->releaseCrab(crab_);
        crab_ = nullptr;
        return;
    }
    if (!crab_) {
        if (board_) board_->attachNewCrab(this, level, level);
        return;
    }
    crab_->level = level > crab_->maxLevel ? crab_->maxLevel : level;
    attachAttachment(crab_->idleAnimation(), 5, TagCrab, true);
}

// Keeps the attachment's current depth, so a lock or crab does not sink when it changes animation.
void MatchThreeTile::playAttachment(int tag, const std::string& once, const std::string& then) {
    const Attachment* current = getAttachment(tag);
    attachAttachment(once, current ? current->z : 0, tag, false);
    Attachment& a = attachments_[tag];
    // Set after attachAttachment, which clears the follow-up along with the old animation.
    a.then = then;
    if (a.node && !then.empty()) a.node->addAnimation(0, then, true);
}

// From level 2 this plays "suo_2_kai" and then rests on "suo_1". From level 1 it plays "suo_1_kai"
// with no follow-up, and the attachment is removed when that animation has run.
void MatchThreeTile::demoteLock() {
    if (lockLevel_ <= 0) return;
    const int old = lockLevel_--;
    if (lockLevel_ >= 1) {
        playAttachment(TagLock, fmt::format("suo_{}_kai", old), fmt::format("suo_{}", lockLevel_));
        return;
    }
    playAttachment(TagLock, fmt::format("suo_{}_kai", old), "");
    const Attachment* a = getAttachment(TagLock);
    // Without a node or a known animation there is no duration to wait for, so the lock is taken
    // off at once.
    const eng::Animation* opening = a && a->node ? a->node->findAnimation(a->animation) : nullptr;
    if (!opening) {
        detachAttachment(TagLock);
        return;
    }
    // The lock leaves once it has opened, unless the tile was locked again meanwhile.
    scheduleOnce(
        [this](float) {
            if (lockLevel_ == 0) detachAttachment(TagLock);
        },
        opening->getDuration() + 0.01f, "removeLock");
}

// A wooden tile at level 3 plays "tu_kai_3", settles on "tu_2" and ends at level 2. Both callers
// check that the level is above 0, which keeps it from dropping below zero.
void MatchThreeTile::demote() {
    if (!isWooden() && !isBamboo()) return;
    const bool wooden = isWooden();
    const int tag = wooden ? TagWooden : TagBamboo;
    if (level_ < 2) {
        // The break plays on a copy, since the board removes this tile at once.
        MatchThreeTile* copy = board_ ? board_->getFreeTile() : nullptr;
        if (copy) {
            // The copy must be made before the level is lowered below, or it would be drawn at
            // level 0.
            copy->cloneFrom(*this);
            copy->setPosition(getPosition());
            copy->setLocalZOrder(getLocalZOrder());
            copy->playAttachment(tag, wooden ? "tu_kai_1" : "sun_kai", "");
            board_->recycleTileAfterAnimation(copy, tag);
        }
        if (board_) board_->playEffect(wooden ? sound::kWoodenRemoved : sound::kBambooRemoved);
    } else {
        playAttachment(tag, wooden ? fmt::format("tu_kai_{}", level_) : fmt::format("sun_shang{}", level_),
                       fmt::format("{}_{}", wooden ? "tu" : "sun", level_ - 1));
        if (board_) board_->playEffect(wooden ? sound::kWoodenDemoted : sound::kBambooDemoted);
    }
    --level_;
    roundStamp = board_ ? board_->getRound() : 0;
}

// The reverse of demote for bamboo: from level 1 it plays "sun_xia1", then "sun_2", and the level
// becomes 2. The names use the old level, so the increment has to come after them.
void MatchThreeTile::bambooRecover(int round) {
    if (!canRecvoerBamboo(round)) return;
    playAttachment(TagBamboo, fmt::format("sun_xia{}", level_), fmt::format("sun_{}", level_ + 1));
    ++level_;
    roundStamp = round;
}

MapLocation MatchThreeTile::getLocation() const {
    const eng::Vec2 p = getPosition();
    if (p.x < 0 || p.y < 0) return MapLocation::NullLocation;
    const int x = static_cast<int>(p.x / TileSize.width);
    // Positions grow upwards while rows count down from the top of nine. A tile centred 8.5
    // heights up is in row 0, one centred 0.5 heights up is in row 8.
    const int y = static_cast<int>((9 * TileSize.height - p.y) / TileSize.height);
    return {x, y};
}

// Copies the type with its level or colour, but not the lock, crab, round stamp or flags.
void MatchThreeTile::cloneFrom(const MatchThreeTile& other) {
    setTileType(other.type_, other.isGetTypeLevel() ? other.level_ : other.color_);
    if (other.isWater()) attachAttachment("shui", 1, TagWater, false);
}

bool MatchThreeTile::canBeLightingEliminate() const {
    // The range test relies on the order of the Type enum: a type inserted between Ordinary and
    // Lightning would be included here and in haveFunnyAnimation.
    return (type_ >= Ordinary && type_ <= Lightning) || type_ == Tofu || type_ == Soybean || type_ == Shrimp ||
           type_ == Stockpot;
}

bool MatchThreeTile::canBeLightingConvert() const {
    return (type_ == Ordinary || type_ == Tofu || type_ == Soybean) && !hasCrab();
}

bool MatchThreeTile::isSolid() const {
    return type_ == Pepper || type_ == ShrimpInjector || type_ == WaterJet || type_ == Flamer;
}

bool MatchThreeTile::canBeAffected() const {
    if (isLocked()) return false;
    return type_ == Wooden || type_ == Shrimp || type_ == ShrimpInjector || type_ == Bamboo || type_ == Water;
}

bool MatchThreeTile::isBlockedFlamer() const {
    return type_ == Wooden || type_ == ShrimpInjector || type_ == WaterJet || type_ == Flamer || type_ == Bamboo;
}

bool MatchThreeTile::haveFunnyAnimation() const {
    return (type_ >= Ordinary && type_ <= Lightning) || type_ == Tofu || type_ == Soybean || type_ == Shrimp;
}

void MatchThreeTile::chargeInjector() {
    // The shrimp family charges it and queues its shot when it fills; a
    // tile of no board only counts the level.
    if (board_) {
        board_->chargeShrimpInjector(this);
        return;
    }
    if (level_ < 4) ++level_;
}

// Layers take the hit from the outside in: crab, then lock, then the tile. True means the hit
// reached a tile that can go; false means it was absorbed. Wooden and bamboo return false even
// when their last level breaks, unlike in beAffected.
bool MatchThreeTile::eliminate() {
    if (crab_) {
        if (board_) board_->hitCrab(crab_);
        return false;
    }
    if (lockLevel_ > 0) {
        demoteLock();
        return false;
    }
    if (type_ == ShrimpInjector) {
        chargeInjector();
        return false;
    }
    if (isSolid()) return false;
    if (type_ == Stockpot) attachAttachment("tangguo_kong", 0, TagStockpot, false);
    if (type_ == Water) detachAttachment(TagWater);
    // Reached only with no crab or lock left, so a hit on those does not use up one of a Square's
    // two eliminations.
    --eliminateCount_;
    if (type_ == Wooden || type_ == Bamboo) {
        if (level_ > 0) demote();
        return false;
    }
    return true;
}

// Returns true when the tile is used up. The lock is not looked at here; canBeAffected is the test
// that rules out locked tiles.
bool MatchThreeTile::beAffected() {
    if (type_ == Water) {
        detachAttachment(TagWater);
        return true;
    }
    if (type_ == Shrimp) return true;
    if (type_ == ShrimpInjector) {
        chargeInjector();
        return false;
    }
    if (type_ != Wooden && type_ != Bamboo) return false;
    if (level_ > 0) demote();
    // Read after demote: level 1 has become 0 and gives true, level 2 has become 1 and gives
    // false.
    return level_ == 0;
}

int MatchThreeTile::getScore() const {
    int score = 0;
    switch (type_) {
        case Ordinary: score = 100; break;
        case Horizontal: case Vertical: score = 1000; break;
        case Square: score = 3000; break;
        case SameColor: score = 5000; break;
        case Lightning: score = 2000; break;
        default: return 0;
    }
    // An ordinary tile goes from 100 to 250, a Lightning from 2000 to 5000. Types without a score
    // have already returned 0.
    return doubleScore ? static_cast<int>(score * 2.5) : score;
}

void MatchThreeTile::active() {
    active_ = true;
    // Depth 7 puts the prompt above the special effect at 3, the lock at 4 and the crab at 5.
    attachAttachment("ti_shi", 7, TagPrompt, true);
}

void MatchThreeTile::nonactive() {
    active_ = false;
    detachAttachment(TagPrompt);
}

eng::SkeletonAnimation* MatchThreeTile::takeAttachmentNode(int tag) {
    BoardPools::SkeletonPool* pool = board_ ? board_->pools().forTag(tag) : nullptr;
    return pool ? pool->attachNode(this) : nullptr;
}

// One attachment exists per tag: attaching again reuses its node and replaces the animation. The
// record is filled in even when no pool supplies a node, so getAttachment still tells what would
// be playing.
void MatchThreeTile::attachAttachment(const std::string& animation, int z, int tag, bool loop) {
    if (!isShown()) return;
    Attachment& a = attachments_[tag];
    a.animation = animation;
    a.then.clear();
    a.z = z;
    a.loop = loop;
    if (!a.node) a.node = takeAttachmentNode(tag);
    if (!a.node) return;
    eng::SkeletonAnimation* node = a.node;
    node->setPosition(TileSizeHalf);
    node->setLocalZOrder(z);
    node->setTag(tag);
    // Pooled nodes may carry settings from their last use, so position, depth, tag and rotation
    // are written on every attach.
    node->setRotation(a.rotation);
    node->setGlobalZOrder(getGlobalZOrder());
    node->setAnimation(0, animation, loop);
}

// Needs an attachment under the tag already; without one the skin is dropped, so call it after
// attachAttachment.
void MatchThreeTile::setAttachmentSkin(int tag, const std::string& skin) {
    auto it = attachments_.find(tag);
    if (it == attachments_.end()) return;
    it->second.skin = skin;
    if (eng::SkeletonAnimation* node = it->second.node) {
        // A skin the file lacks keeps the default one rather than the last
        // use's colour.
        if (!node->setSkin(skin)) node->setSkin("");
        // Changing the skin does not by itself swap the images in the slots; the setup pose brings
        // in those of the new skin.
        node->setSlotsToSetupPose();
    }
}

void MatchThreeTile::setAttachmentRotation(int tag, float degrees) {
    auto it = attachments_.find(tag);
    if (it == attachments_.end()) return;
    it->second.rotation = degrees;
    if (it->second.node) it->second.node->setRotation(degrees);
}

void MatchThreeTile::detachAttachment(int tag) {
    auto it = attachments_.find(tag);
    if (it == attachments_.end()) return;
    if (eng::SkeletonAnimation* node = it->second.node) {
        // A crab leaving mid-walk: its pooled node must not walk on when reused.
        if (tag == TagCrab) node->stopAllActions();
        BoardPools::SkeletonPool* pool = board_ ? board_->pools().forTag(tag) : nullptr;
        if (pool)
            pool->detachNode(node);
        else
            node->removeFromParent();
    }
    attachments_.erase(it);
}

void MatchThreeTile::detachAllAttachments() {
    while (!attachments_.empty()) detachAttachment(attachments_.begin()->first);
}

const MatchThreeTile::Attachment* MatchThreeTile::getAttachment(int tag) const {
    auto it = attachments_.find(tag);
    return it == attachments_.end() ? nullptr : &it->second;
}

// A tile without a board counts as shown, so it keeps attachment records but gets no nodes.
bool MatchThreeTile::isShown() const { return !board_ || board_->isShown(); }

void MatchThreeTile::refreshImage() {
    if (!isShown()) return;
    // Clears the pictures that belong to a type, so none stays after a change of type. Lock, crab,
    // prompt and water are not in the list and survive a refresh.
    for (int tag : {TagBody, TagWooden, TagWaterJet, TagFlamerBase, TagFlamerTurret, TagFlamerDigits, TagBamboo,
                    TagShrimp, TagInjector, TagCharred, TagStockpot})
        detachAttachment(tag);
    switch (type_) {
        case None: break;
        case Wooden: attachAttachment(fmt::format("tu_{}", level_), 1, TagWooden, false); break;
        case Shrimp: attachAttachment("daiji", 0, TagShrimp, true); break;
        case ShrimpInjector: attachAttachment(fmt::format("xiadai_{}_daiji", level_), 0, TagInjector, true); break;
        case WaterJet: attachAttachment("pentou_ting", 0, TagWaterJet, false); break;
        case Flamer:
            attachAttachment("paotai_di", 0, TagFlamerBase, false);
            refreshFlamer();
            break;
        case Bamboo: attachAttachment(fmt::format("sun_{}", level_), 0, TagBamboo, false); break;
        case Charred: attachAttachment("jiaotan1", 0, TagCharred, false); break;
        case Water: attachAttachment("shui", 0, TagWater, false); break;
        case Stockpot: attachAttachment("tangguo_daiji", 0, TagStockpot, true); break;
        default: {
            const bool colouredSpecial = type_ == Horizontal || type_ == Vertical || type_ == Square ||
                                         type_ == Lightning;
            // The four coloured specials share the body skins of type 1: a Horizontal of colour 3
            // wears "1_3", and its effect is added separately below.
            const int skinType = colouredSpecial ? 1 : static_cast<int>(type_);
            attachAttachment("tingzhi", 0, TagBody, false);
            setAttachmentSkin(TagBody, fmt::format("{}_{}", skinType, static_cast<int>(color_)));
            break;
        }
    }
    refreshSpecialAttachments();
}

void MatchThreeTile::showStockpot() {
    setVisible(true);
    attachAttachment("tangguo_chuxian", 0, TagStockpot, false);
    Attachment& a = attachments_[TagStockpot];
    a.then = "tangguo_daiji";
    if (a.node) a.node->addAnimation(0, a.then, true);
}

// Both tags are cleared first, so a special that becomes an ordinary tile loses its effect. The
// effect sits at depth 3 over the body and the backdrop at -1 behind it. Vertical uses
// Horizontal's animation turned by 90 degrees.
void MatchThreeTile::refreshSpecialAttachments() {
    if (!isShown()) return;
    detachAttachment(TagSpecialEffect);
    detachAttachment(TagSpecialBackdrop);
    switch (type_) {
        case Horizontal:
        case Vertical:
            attachAttachment("hengshu", 3, TagSpecialEffect, true);
            setAttachmentRotation(TagSpecialEffect, type_ == Vertical ? 90 : 0);
            attachAttachment(fmt::format("FG_{}", static_cast<int>(color_)), -1, TagSpecialBackdrop, true);
            break;
        case Square:
            attachAttachment("baozha", 3, TagSpecialEffect, true);
            attachAttachment("di", -1, TagSpecialBackdrop, true);
            break;
        case SameColor:
            attachAttachment("wanneng", 3, TagSpecialEffect, true);
            attachAttachment("di", -1, TagSpecialBackdrop, true);
            break;
        case Lightning:
            attachAttachment("shandian", 3, TagSpecialEffect, true);
            attachAttachment(fmt::format("FG_{}", static_cast<int>(color_)), -1, TagSpecialBackdrop, true);
            break;
        default: break;
    }
}

// One field holds either the level or the colour, the same choice setTileType makes when it reads
// the value back. The crab and the flags such as doubleScore are not stored.
MatchThreeTileStorage MatchThreeTile::getStorageInfo() const {
    MatchThreeTileStorage s;
    s.type = type_;
    s.colorOrLevel = isGetTypeLevel() ? level_ : color_;
    s.lockLevel = lockLevel_;
    s.flamerDirs = flamerDirs;
    s.flamerColdDown = flamerColdDown;
    s.roundStamp = roundStamp;
    s.water = isWater();
    return s;
}

void MatchThreeTile::restoreFrom(const MatchThreeTileStorage& s) {
    setTileType(s.type, s.colorOrLevel);
    setLockLevel(s.lockLevel);
    if (s.water) attachAttachment("shui", 1, TagWater, false);
    flamerColdDown = s.flamerColdDown;
    roundStamp = s.roundStamp;
    if (type_ == Flamer) {
        flamerDirs = s.flamerDirs;
        // setTileType drew the flamer before its stored directions and countdown were in place, so
        // it is drawn a second time.
        refreshImage();
    }
}

void MatchThreeTile::setGlobalZOrder(float z) {
    eng::Node::setGlobalZOrder(z);
    // The order is handed on to the skeletons by hand; nodes attached later take it over in
    // attachAttachment.
    for (eng::Node* child : getChildren()) child->setGlobalZOrder(z);
}

// Hidden skeletons are paused as well, and go on from where they stopped when the tile is shown
// again.
void MatchThreeTile::setVisible(bool visible) {
    eng::Node::setVisible(visible);
    for (eng::Node* child : getChildren()) {
        if (visible)
            child->resume();
        else
            child->pause();
    }
}

// A clipped tile draws between a push and a pop of the scissor. The pop has to follow the drawing,
// or whatever is rendered next would be cut to this rectangle too.
void MatchThreeTile::visit(eng::Renderer& renderer, const eng::AffineTransform& parent) {
    if (!clipping_) {
        eng::Node::visit(renderer, parent);
        return;
    }
    eng::RenderCommand push;
    push.type = eng::RenderCommand::Type::PushScissor;
    // The clip rectangle is given in the parent's coordinates, so it stays in place while the tile
    // moves through it. Only the origin is converted; the size is used as it is.
    const eng::Vec2 o = getParent() ? getParent()->convertToWorldSpace(clipRect_.origin) : clipRect_.origin;
    push.rect = eng::Rect(o.x, o.y, clipRect_.size.width, clipRect_.size.height);
    renderer.add(std::move(push));
    eng::Node::visit(renderer, parent);
    eng::RenderCommand pop;
    pop.type = eng::RenderCommand::Type::PopScissor;
    renderer.add(std::move(pop));
}

}  // namespace larder
