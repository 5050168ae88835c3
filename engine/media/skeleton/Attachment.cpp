/*
 * Places attachments in the world. A region's four corners are worked out once in its bone's space
 * and cached, so each pose only has to run them through the bone; updateOffsets must therefore run
 * again after a change to the region, size, scale, rotation or position. Bounding boxes cache
 * nothing and follow either their slot's bone or a weighted blend of several.
 */
#include "engine/media/skeleton/Attachment.h"

#include <cmath>

#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/Skeleton.h"

namespace eng {
namespace {
// Whole-picture coordinates in the same corner order as AtlasRegion::uvs; v points down, so the
// bottom corners have v = 1.
const Vec2 kFullUVs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
}

void RegionAttachment::updateOffsets() {
    float halfW = width / 2 * scaleX, halfH = height / 2 * scaleY;
    float left = -halfW, bottom = -halfH, right = halfW, top = halfH;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // The packer trimmed transparent edges: place the packed part where it
        // sat inside the original picture.
        float sx = width / region->originalWidth * scaleX;
        float sy = height / region->originalHeight * scaleY;
        // Example: width 100 over an original 50 wide gives sx = 2 at scale 1. With offsetX 5 and
        // a packed width of 30, left is -50 + 10 = -40 and right is -40 + 60 = 20.
        left = -halfW + region->offsetX * sx;
        bottom = -halfH + region->offsetY * sy;
        right = left + region->width * sx;
        top = bottom + region->height * sy;
    }
    float cs = 1, sn = 0;
    sinCosDegrees(rotation, &sn, &cs);
    // Scale is already in the corners, so the order is scale, rotate, then move by x and y. The
    // corners are stored in the order of the texture coordinates, which lets the two be paired by
    // index.
    auto place = [&](float px, float py) { return Vec2(px * cs - py * sn + x, px * sn + py * cs + y); };
    corners_[0] = place(left, bottom);
    corners_[1] = place(right, bottom);
    corners_[2] = place(left, top);
    corners_[3] = place(right, top);
}

void RegionAttachment::computeWorldVertices(const Bone& bone, Vec2 (&out)[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = bone.localToWorld(corners_[i]);
}

const Vec2* RegionAttachment::getUVs() const { return region ? region->uvs : kFullUVs; }

void BoundingBoxAttachment::computeWorldVertices(const Skeleton& skeleton, const Slot& slot,
                                                 std::vector<Vec2>& out) const {
    out.resize(static_cast<std::size_t>(vertexCount));
    if (!isWeighted()) {
        const Bone& bone = slot.getBone();
        for (int i = 0; i < vertexCount; ++i) out[i] = bone.localToWorld({vertices[2 * i], vertices[2 * i + 1]});
        return;
    }
    const auto& bones = skeleton.getBones();
    std::size_t w = 0;
    for (int i = 0; i < vertexCount; ++i) {
        Vec2 sum;
        // weights is one flat list for all vertices, so w must carry on from vertex to vertex
        // while k counts this vertex's share. Weights of 0.25 and 0.75 on bones that put the point
        // at x 0 and 8 give x 6.
        for (int k = 0; k < weightCounts[i]; ++k, ++w) {
            const Weight& wt = weights[w];
            sum += bones[wt.bone].localToWorld({wt.x, wt.y}) * wt.weight;
        }
        out[i] = sum;
    }
}

}  // namespace eng
