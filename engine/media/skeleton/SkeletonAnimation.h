#pragma once
// A node that shows a skeleton and plays its animations. The skeleton's
// world space is the node's own space. Time moves in the node's per-frame
// update (scheduled while it is in a running scene), so listeners run inside
// the director's step, and pausing the node stops the animation.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/media/skeleton/AnimationState.h"
#include "engine/media/skeleton/Skeleton.h"
#include "engine/media/skeleton/SkeletonData.h"

namespace eng {

class SkeletonAnimation : public Node {
public:
    // Shares the data (and keeps it alive while the node lives).
    static SkeletonAnimation* createWithData(SkeletonData* data);
    // Reads the atlas and skeleton files; null when either cannot be read.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonPath, const std::string& atlasPath,
                                                 float scale = 1);

    bool init(SkeletonData* data);
    ~SkeletonAnimation() override;

    SkeletonData* getSkeletonData() const { return data_.get(); }
    Skeleton& getSkeleton() { return *skeleton_; }
    AnimationState& getState() { return *state_; }

    // --- animations -------------------------------------------------------
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const { return state_->getCurrent(track); }
    void clearTracks();
    void clearTrack(int track = 0);
    const Animation* findAnimation(const std::string& name) const { return data_->findAnimation(name); }
    void setMix(const std::string& from, const std::string& to, float seconds) { state_->setMix(from, to, seconds); }
    void setTimeScale(float scale) { state_->setTimeScale(scale); }
    float getTimeScale() const { return state_->getTimeScale(); }

    // Listeners for every track; each call replaces the earlier listener and
    // an empty function removes it.
    void setStartListener(TrackEntry::Listener fn) { state_->setStartListener(std::move(fn)); }
    void setCompleteListener(TrackEntry::Listener fn) { state_->setCompleteListener(std::move(fn)); }
    void setEndListener(TrackEntry::Listener fn) { state_->setEndListener(std::move(fn)); }
    void setEventListener(TrackEntry::EventListener fn) { state_->setEventListener(std::move(fn)); }
    // Listeners of one entry.
    void setTrackCompleteListener(TrackEntry* entry, TrackEntry::Listener fn);
    void setTrackEventListener(TrackEntry* entry, TrackEntry::EventListener fn);

    // --- pose ---------------------------------------------------------------
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Recomputes the bones' world transforms after the pose was changed by hand.
    void updateWorldTransform() { skeleton_->updateWorldTransform(); }
    bool setSkin(const std::string& name);
    Bone* findBone(const std::string& name) { return skeleton_->findBone(name); }
    Slot* findSlot(const std::string& name) { return skeleton_->findSlot(name); }
    // False when the slot or the attachment does not exist; an empty name hides the slot.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // --- geometry -----------------------------------------------------------
    // The rectangle around what the skeleton shows now, in the node's own
    // space (not the parent's, unlike a plain node's).
    Rect getBoundingBox() const;
    // Whether a point in the node's space lies in a bounding-box polygon: the
    // one shown by the slot of that name, or else any shown bounding box of
    // that attachment name. False when there is no such polygon.
    bool containsPoint(const std::string& slotOrAttachmentName, const Vec2& local) const;
    // The world polygon of the bounding box shown by a slot; empty when none.
    std::vector<Vec2> getBoundingBoxPolygon(const std::string& slotName) const;

    // --- node ---------------------------------------------------------------
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

    SkeletonAnimation() = default;

protected:
    Node* cloneSelf() const override;

private:
    RefPtr<SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    mutable std::vector<Vec2> scratch_;
};

// Even-odd test of a point against a closed polygon.
bool polygonContainsPoint(const std::vector<Vec2>& polygon, const Vec2& p);

}  // namespace eng
