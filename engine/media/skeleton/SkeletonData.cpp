/*
 * Finds the parts of a skeleton by name with linear searches that return the first match, or null
 * or -1 when there is none. The stored index of a bone or slot must equal its position in the
 * vector, because findBone and findSlot use it as a subscript. Skins own their attachments, keyed
 * by slot index and name.
 */
#include "engine/media/skeleton/SkeletonData.h"

namespace eng {

void Skin::addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment) {
    // An attachment already stored under this slot and name is destroyed, so no slot may still
    // point at it.
    attachments_[{slot, name}] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slot, const std::string& name) const {
    auto it = attachments_.find({slot, name});
    return it == attachments_.end() ? nullptr : it->second.get();
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    for (const BoneData& b : bones)
        if (b.name == name) return b.index;
    return -1;
}

const BoneData* SkeletonData::findBone(const std::string& name) const {
    int i = findBoneIndex(name);
    return i < 0 ? nullptr : &bones[i];
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (const SlotData& s : slots)
        if (s.name == name) return s.index;
    return -1;
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    int i = findSlotIndex(name);
    return i < 0 ? nullptr : &slots[i];
}

Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : skins)
        if (s->getName() == name) return s.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& e : events)
        if (e->name == name) return e.get();
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a->getName() == name) return a.get();
    return nullptr;
}

}  // namespace eng
