// A tile's flamer and water parts: the turret, its counter digits and the
// water a tile is wrapped in.
#include <fmt/format.h>

#include "app/SoundId.h"
#include "board/MatchThreeChessBoard.h"
#include "board/MatchThreeTile.h"
#include "engine/media/skeleton/SkeletonAnimation.h"

namespace larder {

namespace {
// One direction: the turret turns to it; a pair whose lower direction is
// up turns by 90 degrees.
float flamerTurretRotation(const std::vector<int>& dirs) {
    if (dirs.size() == 1) return getRotationAngle(dirs.front());
    // The list is ascending, so a front of 0 means up is in the pair: {0, 1} gives 90, while {2,
    // 3} falls through to 0, as do an empty list and three or more.
    if (dirs.size() == 2 && dirs.front() == 0) return 90;
    return 0;
}
// Where the digits sit for one direction (0..7), from the tile centre.
constexpr eng::Vec2 kSingleLabel[8] = {{0, -10}, {0, 12}, {12, 3}, {-10, 0}, {10, -8}, {-8, -10}, {8, 12}, {-12, 8}};
}  // namespace

// The mask keeps the bits of directions 0 to 7 and makes the stored value non-negative, so
// getFlamerDirs no longer reads it as unset.
void MatchThreeTile::setFlamerDirs(int bits) {
    flamerDirs = bits & 0xff;
    refreshFlamer();
}

std::vector<int> MatchThreeTile::getFlamerDirs() const {
    std::vector<int> out;
    // The initial -1 has every bit set; without this test it would come out as all eight
    // directions instead of none.
    if (flamerDirs < 0) return out;
    for (int d = 0; d < 8; ++d)
        if (flamerDirs & (1 << d)) out.push_back(d);
    return out;
}

void MatchThreeTile::setFlamerStartRound(int moves) {
    // canJetFire tests for exactly 0, so a negative start is raised to it.
    flamerColdDown = moves < 0 ? 0 : moves;
    refreshFlamer();
}

void MatchThreeTile::decJetFireColdDown() {
    if (flamerColdDown > 0) --flamerColdDown;
}

std::string MatchThreeTile::getFlamerAnimationName() const {
    const std::vector<int> dirs = getFlamerDirs();
    // Two or more directions are tested first; a lone direction of 4 to 7 takes the second name,
    // and an empty list shares the last name with 0 to 3.
    std::string name = dirs.size() >= 2 ? "paotai_shuang" : (!dirs.empty() && dirs.front() >= 4) ? "paotai_xie"
                                                                                                 : "paotai_shang";
    if (flamerColdDown == 1) name += "_yubei";
    return name;
}

eng::Vec2 MatchThreeTile::getFlamerLabelPosition() const {
    const std::vector<int> dirs = getFlamerDirs();
    eng::Vec2 offset{0, 0};
    if (dirs.size() == 1)
        offset = kSingleLabel[dirs.front()];
    else if (dirs.size() >= 2)
        offset = dirs.front() <= 1 ? eng::Vec2{-5, 0} : eng::Vec2{0, -5};
    // Direction 2 alone gives (40 + 12, 40 + 3) = (52, 43); the pair {2, 3} gives (40, 35).
    return TileSizeHalf + offset;
}

void MatchThreeTile::refreshFlamer() {
    if (!isFlamer() || !isShown()) return;
    // The warning loops only on the move before the shot.
    attachAttachment(getFlamerAnimationName(), 1, TagFlamerTurret, flamerColdDown == 1);
    setAttachmentRotation(TagFlamerTurret, flamerTurretRotation(getFlamerDirs()));
    if (flamerColdDown > 0) {
        attachAttachment(fmt::format("shuzi_{}", flamerColdDown), 2, TagFlamerDigits, false);
        // attachAttachment puts the digits at the centre, so they are moved afterwards; node is
        // null when the pool has no skeleton file.
        if (const Attachment* digits = getAttachment(TagFlamerDigits); digits && digits->node)
            digits->node->setPosition(getFlamerLabelPosition());
    } else {
        detachAttachment(TagFlamerDigits);
    }
}

void MatchThreeTile::playFlamerAnimation() {
    if (!isFlamer() || !isShown()) return;
    const std::vector<int> dirs = getFlamerDirs();
    const char* shot = dirs.size() >= 2 ? "paotai_she_shuang" : (!dirs.empty() && dirs.front() >= 4) ? "paotai_she_xie"
                                                                                                    : "paotai_she_shang";
    // Only the pictures change here; flamerColdDown keeps its value until jetFireReset or another
    // change to it.
    playAttachment(TagFlamerTurret, shot, "");
    attachAttachment("shuzi_0", 2, TagFlamerDigits, false);
    if (const Attachment* digits = getAttachment(TagFlamerDigits); digits && digits->node)
        digits->node->setPosition(getFlamerLabelPosition());
}

void MatchThreeTile::waterWrap(int direction, bool fromJet) {
    setTileType(Water, 1);
    if (direction < 0) return;
    const std::string once = fmt::format("{}{}", fromJet ? "shui_pentou" : "shui_chulai", direction);
    playAttachment(TagWater, once, "shui");
    if (board_) board_->playEffect(sound::kWaterWraps);
    // Jet water comes out from under the jet's nozzle.
    if (fromJet && isShown()) {
        setLocalZOrder(-1);
        {
            const Attachment* a = getAttachment(TagWater);
            const eng::Animation* played = a && a->node ? a->node->findAnimation(once) : nullptr;
            // The tile returns to z 0 once the inflow has played; with no skeleton or no such
            // animation, 0.01 s stands in for the length so that it does not stay lowered.
            scheduleOnce([this](float) { setLocalZOrder(0); }, played ? played->getDuration() : 0.01f, "waterZ");
        }
    }
}

}  // namespace larder
