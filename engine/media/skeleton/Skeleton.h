#pragma once
// One posed instance of skeleton data: bones with their local pose and world
// transforms, slots with their colour and attachment, the skin in use. Many
// skeletons share one SkeletonData. World space here is the space of the node
// that shows the skeleton.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/media/skeleton/SkeletonData.h"

namespace eng {

class Bone {
public:
    explicit Bone(const BoneData& data) : data_(&data) { setToSetupPose(); }

    const BoneData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    int getParentIndex() const { return data_->parent; }

    // Local pose, relative to the parent bone; degrees counter-clockwise.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    void setToSetupPose();

    // The world transform: columns (a, c) and (b, d) are the bone's axes.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
    float getWorldRotationX() const;  // degrees counter-clockwise
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    Vec2 localToWorld(Vec2 local) const { return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY}; }
    Vec2 worldToLocal(Vec2 world) const;

    // Composes the world transform from the parent's (null for a root bone).
    void updateWorldTransform(const Bone* parent, float skeletonX, float skeletonY, float flipX, float flipY);

private:
    const BoneData* data_;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) {}

    const SlotData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone& getBone() const { return *bone_; }
    Attachment* getAttachment() const { return attachment_; }
    void setAttachment(Attachment* attachment) { attachment_ = attachment; }

    SkeletonColor color;

private:
    const SlotData* data_;
    Bone* bone_;
    Attachment* attachment_ = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return data_.get(); }
    std::vector<Bone>& getBones() { return bones_; }
    const std::vector<Bone>& getBones() const { return bones_; }
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }
    // Slots in the order they draw.
    const std::vector<Slot*>& getDrawOrder() const { return drawOrder_; }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    void updateWorldTransform();
    void setToSetupPose() { setBonesToSetupPose(); setSlotsToSetupPose(); }
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    Skin* getSkin() const { return skin_; }
    // False (skin unchanged) when no skin has that name; an empty name uses
    // only the default skin. Attachments the slots show are looked up again
    // by name in the new skin.
    bool setSkin(const std::string& name);
    void setSkin(Skin* skin);
    // The attachment of a slot by name: the skin's, else the default skin's.
    Attachment* getAttachment(int slot, const std::string& name) const;
    // An empty attachment name clears the slot. False when the slot or the
    // attachment does not exist (the slot is left as it was).
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // The rectangle around every region attachment shown; false when none is.
    bool getBounds(Rect* out) const;

    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;  // -1 flips
    SkeletonColor color;

private:
    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    Skin* skin_ = nullptr;
};

}  // namespace eng
