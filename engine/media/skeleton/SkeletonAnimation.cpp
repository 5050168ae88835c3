/*
 * Drives a skeleton from an animation state and draws it as batches of triangles. Each update
 * advances the state, applies it to the bones and slots, recomputes the world transforms and lets
 * the state deliver last. Drawing, bounds and hit tests all read the transforms left by the latest
 * recomputation. The other methods mostly forward to the skeleton and the state, which exist only
 * once init has succeeded.
 */
#include "engine/media/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Renderer.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonJson.h"

namespace eng {
namespace {

// Clamping keeps a channel above 1 from overflowing the byte, and adding 0.5 rounds to the nearest
// step: 0.5 becomes 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// Follows a ray from p towards larger x and flips the answer at each edge it crosses; an odd
// number of crossings means inside.
bool polygonContainsPoint(const std::vector<Vec2>& polygon, const Vec2& p) {
    bool inside = false;
    std::size_t n = polygon.size();
    if (n < 3) return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[j];
        // The first test passes only for edges whose ends lie on different sides of p.y, which
        // also rules out a horizontal edge and its division by zero. For a square from (0, 0) to
        // (4, 4) and p = (1, 2), the right edge is crossed at x = 4 and the left one, at x = 0, is
        // behind p: one flip, inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    return createAndInit<SkeletonAnimation>(data);
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonPath, const std::string& atlasPath,
                                                         float scale) {
    Atlas* atlas = Atlas::createWithFile(atlasPath);
    if (!atlas) return nullptr;
    // The reader stores a reference to the atlas in the data, so the node keeps the atlas alive
    // through its data.
    SkeletonJson reader(atlas);
    reader.setScale(scale);
    SkeletonData* data = reader.readSkeletonDataFile(jsonPath);
    return data ? createWithData(data) : nullptr;
}

bool SkeletonAnimation::init(SkeletonData* data) {
    if (!data || !Node::init()) return false;
    data_ = data;
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    return true;
}

SkeletonAnimation::~SkeletonAnimation() {
    // The state's listeners may capture this node; drop them before the skeleton goes.
    state_.reset();
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    RefPtr<SkeletonAnimation> keep(this);  // a listener may remove this node
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    RefPtr<SkeletonAnimation> keep(this);
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTracks() {
    RefPtr<SkeletonAnimation> keep(this);
    state_->clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    RefPtr<SkeletonAnimation> keep(this);
    state_->clearTrack(track);
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, TrackEntry::Listener fn) {
    if (entry) entry->setCompleteListener(std::move(fn));
}

void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, TrackEntry::EventListener fn) {
    if (entry) entry->setEventListener(std::move(fn));
}

void SkeletonAnimation::setToSetupPose() {
    skeleton_->setToSetupPose();
    // The call above resets local values only; without this step the old matrices would stay in
    // use until the next update.
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

// Slots carry no transform of their own, so the world matrices stay valid.
void SkeletonAnimation::setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }

bool SkeletonAnimation::setSkin(const std::string& name) { return skeleton_->setSkin(name); }

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_->setAttachment(slotName, attachmentName);
}

Rect SkeletonAnimation::getBoundingBox() const {
    Rect r;
    return skeleton_->getBounds(&r) ? r : Rect();
}

std::vector<Vec2> SkeletonAnimation::getBoundingBoxPolygon(const std::string& slotName) const {
    std::vector<Vec2> polygon;
    const Slot* slot = skeleton_->findSlot(slotName);
    if (!slot || !slot->getAttachment() || slot->getAttachment()->getType() != AttachmentType::BoundingBox)
        return polygon;
    static_cast<const BoundingBoxAttachment*>(slot->getAttachment())->computeWorldVertices(*skeleton_, *slot, polygon);
    return polygon;
}

// A slot of that name showing a bounding box settles the answer, even when the point misses it.
// Attachment names are tried only otherwise, and there a hit in one of several boxes sharing the
// name is enough.
bool SkeletonAnimation::containsPoint(const std::string& name, const Vec2& local) const {
    if (const Slot* slot = skeleton_->findSlot(name)) {
        const Attachment* a = slot->getAttachment();
        if (a && a->getType() == AttachmentType::BoundingBox) {
            // Reuses the storage of scratch_ between calls; its contents mean nothing outside this
            // method.
            static_cast<const BoundingBoxAttachment*>(a)->computeWorldVertices(*skeleton_, *slot, scratch_);
            return polygonContainsPoint(scratch_, local);
        }
    }
    for (const Slot& slot : skeleton_->getSlots()) {
        const Attachment* a = slot.getAttachment();
        if (!a || a->getType() != AttachmentType::BoundingBox || a->getName() != name) continue;
        static_cast<const BoundingBoxAttachment*>(a)->computeWorldVertices(*skeleton_, slot, scratch_);
        if (polygonContainsPoint(scratch_, local)) return true;
    }
    return false;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    RefPtr<SkeletonAnimation> keep(this);  // a listener may remove this node from its parent
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
    // Comes after the world update, so whatever this calls sees the finished pose of this frame.
    // Pose changes made there are not overwritten before the next apply.
    state_->deliver();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform) {
    // Neighbouring slots on the same page and blend share one command.
    RenderCommand cmd;
    auto flush = [&] {
        if (!cmd.vertices.empty()) renderer.add(std::move(cmd));
        // A moved-from command has unspecified contents, so a fresh one is put in its place before
        // the next batch.
        cmd = RenderCommand();
    };
    const Color3B& nodeColor = getDisplayedColor();
    float nodeAlpha = getDisplayedOpacity() / 255.0f;
    SkeletonColor tint{nodeColor.r / 255.0f, nodeColor.g / 255.0f, nodeColor.b / 255.0f, nodeAlpha};
    tint = tint * skeleton_->color;
    for (const Slot* slot : skeleton_->getDrawOrder()) {
        const Attachment* a = slot->getAttachment();
        if (!a || a->getType() != AttachmentType::Region) continue;
        const auto* region = static_cast<const RegionAttachment*>(a);
        SkeletonColor c = tint * slot->color * region->color;
        // Skipped before the batch test, so an invisible slot does not split its neighbours into
        // separate commands.
        if (c.a <= 0) continue;
        BlendMode blend = slot->getData().blend;
        // Indices are 16 bits wide, which limits a batch. At 65528 vertices another quad still
        // fits; at 65532 it would make 65536, so a new command starts.
        bool sameBatch = !cmd.vertices.empty() && cmd.texture == region->texture && cmd.blend == blend &&
                         cmd.vertices.size() + 4 <= 0xFFFF;
        if (!sameBatch) {
            flush();
            cmd.type = RenderCommand::Type::Triangles;
            cmd.texture = region->texture;
            cmd.blend = blend;
            cmd.globalZ = getGlobalZOrder();
        }
        Vec2 corners[4];
        region->computeWorldVertices(slot->getBone(), corners);
        const Vec2* uvs = region->getUVs();
        Color4B color(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
        auto base = static_cast<std::uint16_t>(cmd.vertices.size());
        // Corners are transformed here rather than by the command, which lets quads of different
        // bones share one batch.
        for (int i = 0; i < 4; ++i) cmd.vertices.push_back({transform.apply(corners[i]), color, uvs[i]});
        // Corners run bottom-left, bottom-right, top-left, top-right, so the two triangles share
        // the diagonal 1-2. With base 4 the indices are 4, 5, 6, 6, 5, 7.
        for (std::uint16_t k : {0, 1, 2, 2, 1, 3}) cmd.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    flush();
}

Node* SkeletonAnimation::cloneSelf() const {
    SkeletonAnimation* copy = createWithData(data_.get());
    if (!copy) return nullptr;
    copyPropertiesTo(copy);
    // The skin goes first because the slot reset below looks attachments up in it. The copy starts
    // in the set-up pose; playing tracks are not carried over here.
    copy->skeleton_->setSkin(skeleton_->getSkin());
    copy->skeleton_->setSlotsToSetupPose();
    copy->setTimeScale(getTimeScale());
    return copy;
}

}  // namespace eng
