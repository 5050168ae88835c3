/*
 * Turns the rows of a stage's decoration table into nodes inside the map's scroll view. One pass
 * over the table picks a skeleton or a picture for each row, places and scales it, adds it to the
 * scroll view and then offers skeletons to the behaviour code. A row that yields no node is
 * skipped, and the result counts only the nodes that were added.
 */
#include "map/StageDecorations.h"

#include "data/DBCManage.h"
#include "engine/media/Sprite.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/ScrollView.h"
#include "map/StageBase.h"
#include "map/StageDecorationBehaviours.h"
#include "util/SpineDataCache.h"

namespace larder {

int createStageDecorations(StageBase* map, int tableId, const std::string& commonSkeleton) {
    eng::ui::ScrollView* scroll = map != nullptr ? map->getScrollView() : nullptr;
    const DBC* table = DBCManage::getInstance()->getDataBase(tableId);
    // Column 7 is the highest one read, so a table needs at least eight columns; otherwise nothing
    // is placed and the result is 0.
    if (table == nullptr || scroll == nullptr || table->getColumnCount() < 8) return 0;
    int placed = 0;
    for (int r = 0; r < table->getRowCount(); ++r) {
        const DBC::DBC_FIELD* row = table->search(r, 0);
        if (row == nullptr) continue;
        const char* skeleton = table->getString(r, 5);
        const char* name = table->getString(r, 6);
        if (name == nullptr) continue;
        eng::Node* node = nullptr;
        eng::SkeletonAnimation* animation = nullptr;
        // Stays false for a null name too, which keeps the later uses of the skeleton pointer from
        // building a string out of null.
        const bool own = skeleton != nullptr && std::string(skeleton) != "None" && std::string(skeleton) != "-";
        if (row[7].toInt() == 1) {
            // The special stage's decorations all come from its common file.
            const std::string base = own && !map->isSpecial() ? skeleton : commonSkeleton;
            animation = SpineDataCache::getInstance()->createAnimationWithBinary(base + ".skel", base + ".atlas", 1.0f);
            if (animation != nullptr) {
                animation->setAnimation(0, name, true);
                // The stage looks its decorations up by this name, as the special stage does with
                // "xie".
                animation->setName(name);
            }
            node = animation;
        } else {
            eng::Sprite* picture = eng::Sprite::create(name);
            if (picture != nullptr) picture->setAnchorPoint({0.5f, 0.0f});
            node = picture;
        }
        if (node == nullptr) continue;
        node->setPosition(static_cast<float>(row[1].toDouble()), static_cast<float>(row[2].toDouble()));
        const float scale = static_cast<float>(row[3].toDouble());
        node->setScale(scale);
        // Must follow setScale, which sets both axes: a scale of 0.8 ends as -0.8 across and 0.8
        // upwards.
        if (row[4].toInt() != 0) node->setScaleX(-scale);
        scroll->addChild(node, 1);
        if (animation != nullptr) decorations::applyBehaviour(map, animation, own ? skeleton : "", name, map->isSpecial());
        ++placed;
    }
    return placed;
}

}  // namespace larder
