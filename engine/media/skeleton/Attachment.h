#pragma once
// What a slot can show: a region of the atlas placed on the slot's bone, or a
// bounding-box polygon used for hit tests. Attachments belong to skins and are
// shared by every skeleton made from the same data.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/media/skeleton/SkeletonColor.h"

namespace eng {

class Bone;
class Skeleton;
class Slot;
class Texture2D;
struct AtlasRegion;

enum class AttachmentType { Region, BoundingBox };

class Attachment {
public:
    Attachment(AttachmentType type, std::string name) : type_(type), name_(std::move(name)) {}
    virtual ~Attachment() = default;
    AttachmentType getType() const { return type_; }
    const std::string& getName() const { return name_; }

private:
    AttachmentType type_;
    std::string name_;
};

class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(AttachmentType::Region, std::move(name)) {}

    std::string path;  // the atlas region's name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    SkeletonColor color;
    const AtlasRegion* region = nullptr;
    const Texture2D* texture = nullptr;  // null when the atlas was read without pictures

    // Places the quad in bone space from the transform and the region's
    // trimmed offsets; called once after the region is set.
    void updateOffsets();
    // The quad's corners in skeleton space: bottom-left, bottom-right, top-left, top-right.
    void computeWorldVertices(const Bone& bone, Vec2 (&out)[4]) const;
    const Vec2* getUVs() const;
    const Vec2 (&getLocalCorners() const)[4] { return corners_; }

private:
    Vec2 corners_[4];
};

class BoundingBoxAttachment : public Attachment {
public:
    explicit BoundingBoxAttachment(std::string name) : Attachment(AttachmentType::BoundingBox, std::move(name)) {}

    struct Weight {
        int bone;  // index into the skeleton's bones
        float x, y, weight;
    };

    int vertexCount = 0;
    // Unweighted polygons: x, y pairs in the slot bone's space.
    std::vector<float> vertices;
    // Weighted polygons: how many weights each vertex blends, then the weights in order.
    std::vector<int> weightCounts;
    std::vector<Weight> weights;
    bool isWeighted() const { return !weightCounts.empty(); }

    // The polygon in skeleton space; `out` is resized to vertexCount.
    void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, std::vector<Vec2>& out) const;
};

}  // namespace eng
