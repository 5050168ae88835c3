#pragma once
// Everything read from one skeleton file at one scale: the bone tree, the
// slots in set-up draw order, the skins with their attachments, the event
// definitions and the animations. Immutable once read, shared by every
// skeleton node made from it; it keeps its atlas alive because region
// attachments point into it.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/media/skeleton/Animation.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/Attachment.h"
#include "engine/media/skeleton/SkeletonColor.h"

namespace eng {

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // always an earlier bone
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    SkeletonColor color;
    std::string attachmentName;  // empty: no attachment in the set-up pose
    BlendMode blend = BlendMode::Alpha;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }
    void addAttachment(int slot, const std::string& name, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slot, const std::string& name) const;
    const std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>>& getAttachments() const {
        return attachments_;
    }

private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments_;
};

class SkeletonData : public Ref {
public:
    SkeletonData() = default;

    std::string version;
    float x = 0, y = 0, width = 0, height = 0;  // the set-up pose's bounds, as the editor wrote them
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    RefPtr<Atlas> atlas;

    const BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
};

}  // namespace eng
