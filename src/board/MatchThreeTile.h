#pragma once
// One cell's content: a food tile, a special tile, an obstacle or a
// mechanism. The type and colour vocabulary here is shared by every board
// concern. What a tile shows is a set of attachments by tag: skeletal
// animations from the board's pools, worn as children at the tile centre.
// Each attachment also keeps a record of what it plays (animation, skin,
// z-order, loop, rotation), so the logic reads the same answer whether or
// not the skeleton files are present (headless tools draw nothing).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/MapLocation.h"
#include "board/MatchThreeTileStorage.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace eng {
class SkeletonAnimation;
}

namespace larder {

class MatchThreeChessBoard;
class MatchThreeCrab;

inline constexpr eng::Size TileSize{80, 80};
inline constexpr eng::Vec2 TileSizeHalf{40, 40};

class MatchThreeTile : public eng::Node {
public:
    enum Type : int {
        None = 0,
        Ordinary = 1,
        Horizontal = 2,
        Vertical = 3,
        Square = 4,
        SameColor = 5,
        Lightning = 6,
        Wooden = 7,
        Pepper = 8,
        Tofu = 9,
        Soybean = 10,
        Shrimp = 11,
        ShrimpInjector = 12,
        WaterJet = 13,
        Flamer = 14,
        Bamboo = 15,
        Charred = 16,
        Water = 17,
        Stockpot = 18,
    };
    enum Color : int { ColorNone = 0, Blue = 1, Yellow = 2, Red = 3, Purple = 4, Green = 5, Brown = 6 };

    // Attachment tags.
    enum Tag : int {
        TagBody = 2,
        TagWooden = 3,
        TagLock = 4,
        TagWater = 5,
        TagWaterJet = 6,
        TagFlamerBase = 7,
        TagFlamerTurret = 8,
        TagFlamerDigits = 9,
        TagBamboo = 10,
        TagShrimp = 11,
        TagInjector = 12,
        TagInjectorCharge = 13,
        TagCharred = 14,
        TagStockpot = 15,
        TagSpecialEffect = 16,
        TagSpecialBackdrop = 17,
        TagPrompt = 18,
        TagCrab = 20,
    };

    struct Attachment {
        std::string animation;
        std::string skin;
        int z = 0;
        bool loop = false;
        float rotation = 0;
        // What loops once a one-off animation has played ("" for nothing).
        std::string then;
        // The skeleton worn for it; null when its pool has no skeleton file.
        eng::SkeletonAnimation* node = nullptr;
    };

    static MatchThreeTile* create(MatchThreeChessBoard* board);
    using eng::Node::init;
    bool init(MatchThreeChessBoard* board);

    // The one way to change what a tile is; type 0 is ignored.
    void setTileType(int type, int value);
    Type getTileType() const { return type_; }
    Color getTileColor() const { return color_; }
    int getTileLevel() const { return level_; }
    void setTileLevel(int level) { level_ = level; }
    int getEliminateCount() const { return eliminateCount_; }
    int getMaxEliminateCount() const { return maxEliminateCount_; }
    int getLockLevel() const { return lockLevel_; }
    void setLockLevel(int level);
    int getCrabLevel() const;
    // Puts a crab of that level (and size) on the tile, or sets the level
    // of the crab it has; 0 takes the crab away without a death.
    void setCrabLevel(int level);
    bool hasCrab() const { return crab_ != nullptr; }
    MatchThreeCrab* getCrab() const { return crab_; }
    // Only the board's crab list calls these.
    void addCrab(MatchThreeCrab* crab) { crab_ = crab; }
    void removeCrab() { crab_ = nullptr; }
    // The lock loses a level: "suo_<level>_kai" once, then the lower lock,
    // or the lock leaves once the animation has played.
    void demoteLock();
    // A wooden box or bamboo loses a level (direct or neighbour hit); at
    // its last level a copy of the tile plays the break where it stood.
    void demote();
    bool canRecvoerBamboo(int round) const { return isBamboo() && level_ <= 2 && round - roundStamp > 1; }
    void bambooRecover(int round);
    // Plays `once` on the attachment, then loops `then` ("" for nothing).
    void playAttachment(int tag, const std::string& once, const std::string& then);
    MapLocation getLocation() const;
    MatchThreeChessBoard* getBoard() const { return board_; }

    // A flamer's direction bits (1 << Direction) and the moves until it fires.
    int flamerDirs = -1;
    int flamerColdDown = 0;
    int roundStamp = 0;
    bool hasAffected = false;
    bool triggered = false;
    bool superSquare = false;
    bool doubleScore = false;
    bool changeType = false;
    bool shrimpJump = false;

    void cloneFrom(const MatchThreeTile& other);
    void resetFlag() {
        hasAffected = false;
        triggered = false;
    }
    // Back to a blank tile, as a pool hands it out.
    void resetTile();

    // Predicates ("locked": a lock level above 0 or a crab).
    bool isSpecialTile() const { return type_ >= Horizontal && type_ <= Lightning; }
    bool isOrdinaryTileBase() const { return type_ == Ordinary && !isLocked(); }
    bool isOrdinaryTileSpecial() const { return isSpecialTile() && !isLocked(); }
    // Inline: the fall passes and the match searches ask them of every cell.
    bool canFallDown() const {
        switch (type_) {
            case None: case Wooden: case ShrimpInjector: case WaterJet: case Flamer: case Bamboo: case Water:
            case Stockpot:
                return false;
            default:
                // A crab holds its tile as a lock does.
                return !isLocked();
        }
    }
    bool canTouch() const { return canFallDown() && !hasCrab() && type_ != Shrimp; }
    bool canShuffle() const { return type_ != Pepper && canTouch(); }
    bool canConvert() const { return color_ != ColorNone && !hasCrab() && !isWater(); }
    bool canBeLightingEliminate() const;
    bool canBeLightingConvert() const;
    bool isSolid() const;
    bool canBeAffected() const;
    bool canAffectAdjacent() const { return type_ != Wooden && type_ != Bamboo && !isWater(); }
    bool isBlockedFlamer() const;
    bool haveFunnyAnimation() const;
    bool isLocked() const { return lockLevel_ > 0 || hasCrab(); }
    bool isMatch(const MatchThreeTile* other) const {
        if (!other || hasCrab() || isWater()) return false;
        if (color_ != ColorNone && color_ == other->color_) return true;
        if (type_ == Tofu && other->type_ == Tofu) return true;
        return type_ == Soybean && other->type_ == Soybean;
    }
    bool isGetTypeLevel() const { return isGetTypeLevel(type_); }
    static bool isGetTypeLevel(int type) { return type == Wooden || type == ShrimpInjector || type == Bamboo; }
    bool isWooden() const { return type_ == Wooden; }
    bool isPepper() const { return type_ == Pepper; }
    bool isWaterJet() const { return type_ == WaterJet; }
    bool isFlamer() const { return type_ == Flamer; }
    bool isShrimp() const { return type_ == Shrimp; }
    bool isShrimpInjector() const { return type_ == ShrimpInjector; }
    bool isBamboo() const { return type_ == Bamboo; }
    bool isStockpot() const { return type_ == Stockpot; }
    bool isWater() const { return type_ == Water; }

    // Takes one hit; true when the hit reached the tile itself (its ice
    // then loses a level).
    bool eliminate();
    // A neighbour's elimination; true when the tile is to be removed.
    bool beAffected();

    int getScore() const;
    void multipleScore() { doubleScore = true; }

    // The prompt highlight; a released special waiting for a later wave wears it too.
    void active();
    void nonactive();
    // Whether the tile shows the hint (the prompt mark over it).
    bool isActive() const { return active_; }

    // Reuses the child with that tag, else takes one from the tag's pool;
    // then places it at the centre and starts `animation` on track 0.
    void attachAttachment(const std::string& animation, int z, int tag, bool loop);
    // Skin ("" for the default) and rotation of an attachment worn now.
    void setAttachmentSkin(int tag, const std::string& skin);
    void setAttachmentRotation(int tag, float degrees);
    // Gives the attachment's skeleton back to its pool.
    void detachAttachment(int tag);
    void detachAllAttachments();
    const Attachment* getAttachment(int tag) const;
    bool hasAttachment(int tag) const { return attachments_.count(tag) != 0; }
    const std::map<int, Attachment>& getAttachments() const { return attachments_; }
    void refreshImage();
    // A stockpot made at a spawn point falls hidden and appears where it
    // lands: "tangguo_chuxian" once, then its idle loop.
    void showStockpot();

    // ---- flamers (MatchThreeTileFlamer.cpp) ----
    // The turret turns to a single direction, or by 90 degrees for a pair
    // whose lower direction is up.
    void setFlamerDirs(int bits);
    // The directions, ascending.
    std::vector<int> getFlamerDirs() const;
    void setFlamerStartRound(int moves);
    int getFlamerColdDown() const { return flamerColdDown; }
    bool canJetFire() const { return isFlamer() && flamerColdDown == 0; }
    void jetFireReset() { flamerColdDown = 2; }
    // One move less to wait; a counter at 0 stays there until the flamer fires.
    void decJetFireColdDown();
    // "paotai_shang" / "paotai_xie" / "paotai_shuang", "_yubei" one move before firing.
    std::string getFlamerAnimationName() const;
    // Where the counter digits sit, from the tile centre.
    eng::Vec2 getFlamerLabelPosition() const;
    // Digits and turret as the counter stands.
    void refreshFlamer();
    // The turret's shot; the digits show 0 once it has played.
    void playFlamerAnimation();

    // ---- water ----
    // Turns the tile into water (its food is gone). A direction below 0
    // (copies, restores) only changes the tile; otherwise the water flows
    // in from that side, from a jet or from its group.
    void waterWrap(int direction, bool fromJet);

    MatchThreeTileStorage getStorageInfo() const;
    void restoreFrom(const MatchThreeTileStorage& storage);

    // Scissor clipping of the subtree (slides through portals and belts).
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    void setClippingRect(const eng::Rect& r) { clipRect_ = r; }
    const eng::Rect& getClippingRect() const { return clipRect_; }

    // How long the landing bounce lasts.
    static float getBounceDuration() { return 0.2f; }

    // Hides the node's setter: the tile's attachments share its global z.
    void setGlobalZOrder(float z);
    void setVisible(bool visible) override;
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parent) override;

    MatchThreeTile() = default;

private:
    void refreshSpecialAttachments();
    void chargeInjector();
    eng::SkeletonAnimation* takeAttachmentNode(int tag);

    // A tile of a board that is not drawn wears no attachments.
    bool isShown() const;

    MatchThreeChessBoard* board_ = nullptr;
    bool active_ = false;
    Type type_ = None;
    Color color_ = ColorNone;
    int level_ = 0;
    int eliminateCount_ = 0;
    int maxEliminateCount_ = 0;
    int lockLevel_ = 0;
    MatchThreeCrab* crab_ = nullptr;
    std::map<int, Attachment> attachments_;
    bool clipping_ = false;
    eng::Rect clipRect_;
};

}  // namespace larder
