/*
 * Turns the local pose of each bone into a world matrix, gives slots their attachments and
 * measures what is shown. The constructor builds bones and slots from the shared data, then
 * applies the slots' set-up pose and computes the matrices, so a new skeleton starts fully posed.
 * Later changes to a bone's local values, or to the skeleton's position or scale, reach the
 * matrices only through updateWorldTransform. Slots point at bones and the draw order points at
 * slots, so neither vector may grow or be reordered after construction.
 */
#include "engine/media/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

void Bone::setToSetupPose() {
    x = data_->x, y = data_->y, rotation = data_->rotation;
    scaleX = data_->scaleX, scaleY = data_->scaleY;
    shearX = data_->shearX, shearY = data_->shearY;
}

float Bone::getWorldRotationX() const { return radiansToDegrees(std::atan2(c, a)); }
float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::getWorldScaleY() const { return std::sqrt(b * b + d * d); }

Vec2 Bone::worldToLocal(Vec2 world) const {
    float det = a * d - b * c;
    // A bone squashed flat on an axis has no inverse; a default point is returned instead of
    // dividing by zero.
    if (det == 0) return {};
    float dx = world.x - worldX, dy = world.y - worldY;
    return {(dx * d - dy * b) / det, (dy * a - dx * c) / det};
}

void Bone::updateWorldTransform(const Bone* parent, float skeletonX, float skeletonY, float flipX, float flipY) {
    // Exact at quarter turns: an unrotated bone's axes are exactly upright,
    // so its pictures reach the screen as upright rectangles.
    float sx = 0, cx = 1, sy = 1, cy = 0;
    sinCosDegrees(rotation + shearX, &sx, &cx);
    sinCosDegrees(rotation + 90 + shearY, &sy, &cy);
    // (la, lc) is the local x axis and (lb, ld) the local y axis. Rotation 90 with scaleX 2,
    // scaleY 1 and no shear gives (0, 2) and (-1, 0).
    float la = cx * scaleX, lb = cy * scaleY;
    float lc = sx * scaleX, ld = sy * scaleY;
    if (!parent) {
        // Root bones alone apply the skeleton's position and flip. Children inherit both through
        // the parent's matrix, so applying them there too would count them twice.
        a = la * flipX, b = lb * flipX, c = lc * flipY, d = ld * flipY;
        worldX = x * flipX + skeletonX;
        worldY = y * flipY + skeletonY;
        return;
    }
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    a = pa * la + pb * lc;
    b = pa * lb + pb * ld;
    c = pc * la + pd * lc;
    d = pc * lb + pd * ld;
    worldX = pa * x + pb * y + parent->worldX;
    worldY = pc * x + pd * y + parent->worldY;
}

Skeleton::Skeleton(SkeletonData* data) : data_(data) {
    bones_.reserve(data->bones.size());
    for (const BoneData& bd : data->bones) bones_.emplace_back(bd);
    slots_.reserve(data->slots.size());
    // All bones are in place before the first slot takes a reference to one, so no growth of the
    // vector can move them afterwards.
    for (const SlotData& sd : data->slots) slots_.emplace_back(sd, bones_[sd.bone]);
    drawOrder_.reserve(slots_.size());
    for (Slot& s : slots_) drawOrder_.push_back(&s);
    setSlotsToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    for (Bone& b : bones_)
        if (b.getName() == name) return &b;
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) {
    for (Slot& s : slots_)
        if (s.getName() == name) return &s;
    return nullptr;
}

void Skeleton::updateWorldTransform() {
    // Parents precede their children, so one pass suffices.
    for (Bone& bone : bones_) {
        int p = bone.getParentIndex();
        bone.updateWorldTransform(p < 0 ? nullptr : &bones_[p], x, y, scaleX, scaleY);
    }
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    drawOrder_.clear();
    for (Slot& s : slots_) {
        drawOrder_.push_back(&s);
        s.color = s.getData().color;
        const std::string& name = s.getData().attachmentName;
        // The name is resolved through the skin in use, so the skin has to be set before this
        // runs. A name that neither it nor the default skin has leaves the slot empty.
        s.setAttachment(name.empty() ? nullptr : getAttachment(s.getData().index, name));
    }
}

Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (skin_)
        if (Attachment* a = skin_->getAttachment(slot, name)) return a;
    return data_->defaultSkin ? data_->defaultSkin->getAttachment(slot, name) : nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
    if (name.empty()) {
        setSkin(nullptr);
        return true;
    }
    Skin* skin = data_->findSkin(name);
    if (!skin) return false;
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(Skin* skin) {
    if (skin == skin_) return;
    // True whenever no skin was in use, so also after the skin was cleared with null.
    bool first = skin_ == nullptr;
    skin_ = skin;
    for (Slot& s : slots_) {
        int index = s.getData().index;
        if (Attachment* shown = s.getAttachment()) {
            // If neither the new skin nor the default one has this name, the slot goes on showing
            // the attachment it had.
            if (Attachment* replacement = getAttachment(index, shown->getName())) s.setAttachment(replacement);
        } else if (first && !s.getData().attachmentName.empty()) {
            // A set-up attachment that only a named skin defines appears with
            // the first skin; a slot hidden on purpose stays hidden.
            s.setAttachment(getAttachment(index, s.getData().attachmentName));
        }
    }
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* a = getAttachment(slot->getData().index, attachmentName);
    if (!a) return false;
    slot->setAttachment(a);
    return true;
}

// Uses the matrices from the last world update. Slots with zero alpha still count, because colour
// is not looked at.
bool Skeleton::getBounds(Rect* out) const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (const Slot* s : drawOrder_) {
        const Attachment* a = s->getAttachment();
        if (!a || a->getType() != AttachmentType::Region) continue;
        Vec2 v[4];
        static_cast<const RegionAttachment*>(a)->computeWorldVertices(s->getBone(), v);
        for (const Vec2& p : v) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        any = true;
    }
    if (!any) return false;
    *out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

}  // namespace eng
