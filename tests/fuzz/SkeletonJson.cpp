// Skeleton JSON documents: read them against a fixed atlas, then pose and
// play every animation that loaded, so a reference the reader let through
// is also used.
#include <cstdint>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Renderer.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonJson.h"

// Reads the input bytes as skeleton JSON against one built-in atlas and traps if a refusal comes
// without an error text. An accepted skeleton is put into an animation node, which then gets the
// skins, plays and draws the animations, and is asked about its slots and bounding box.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* kAtlas =
        "page.png\nsize: 512,512\ntile\nbounds: 2,2,80,80\nfood_1_3\nbounds: 84,2,80,80\nrotate: 90\n"
        "cloud\nbounds: 0,100,30,20\n";
    {
        eng::Atlas* atlas = eng::Atlas::createWithText(kAtlas, "", nullptr);
        if (!atlas) __builtin_trap();
        eng::SkeletonJson reader(atlas);
        eng::SkeletonData* skeleton = reader.readSkeletonData(std::string(reinterpret_cast<const char*>(data), size));
        if (!skeleton && reader.getError().empty()) __builtin_trap();  // a refusal always says why
        if (skeleton) {
            eng::SkeletonAnimation* node = eng::SkeletonAnimation::createWithData(skeleton);
            if (!node) __builtin_trap();
            eng::Renderer renderer;
            for (const auto& skin : skeleton->skins) node->setSkin(skin->getName());
            for (const auto& anim : skeleton->animations) {
                node->setAnimation(0, anim->getName(), true);
                node->addAnimation(1, anim->getName(), false, 0.1f);
                // Four updates of 0.3 make 1.2 in all, well past the 0.1 delay given to the entry
                // on track 1.
                for (int i = 0; i < 4; ++i) node->update(0.3f);
                node->draw(renderer, eng::AffineTransform::IDENTITY);
            }
            for (const auto& slot : skeleton->slots) node->containsPoint(slot.name, {0, 0});
            (void)node->getBoundingBox();
        }
    }
    // The inner block has ended, so the reader built on the atlas is destroyed before the pool is
    // cleared.
    eng::AutoreleasePool::current().clear();
    return 0;
}
