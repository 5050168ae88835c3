/*
 * Draws a tree of sprites as few render commands by turning their quads into shared vertex and
 * index lists. On visit, the batch walks its children in draw order, gather() moves each sprite's
 * corners through the accumulated transform, and Batcher appends them to the command being built.
 * A change between grey and plain, or a full command, sends that command to the renderer and
 * starts another; the final flush sends the rest. The addChild overloads check direct children
 * only, so gather() compares textures again for every sprite it meets.
 */
#include "engine/media/SpriteBatchNode.h"

#include <algorithm>
#include <limits>

#include "engine/media/TextureCache.h"

namespace eng {

namespace {
// Indices are 16 bits wide and a quad takes four vertices, so a command holds 65536 / 4 = 16384
// quads; the last one starts at vertex 65532 and ends at 65535.
constexpr std::size_t kMaxQuadsPerCommand = (std::numeric_limits<std::uint16_t>::max() + 1) / 4;

struct Batcher {
    Renderer& renderer;
    const Texture2D* texture;
    float globalZ;
    BlendMode blend;
    RenderCommand cmd;
    bool started = false;

    void flush() {
        if (started && !cmd.vertices.empty()) renderer.add(std::move(cmd));
        // Resetting after the move gives the next command empty lists, so its indices count from 0
        // again.
        cmd = RenderCommand{};
        started = false;
    }
    void add(const Vec2 (&c)[4], const Vec2 (&uv)[4], Color4B color, bool grey) {
        // Grey and plain sprites cannot share a command.
        if (started && (cmd.grey != grey || cmd.vertices.size() / 4 >= kMaxQuadsPerCommand)) flush();
        if (!started) {
            cmd.texture = texture;
            cmd.globalZ = globalZ;
            cmd.blend = blend;
            cmd.grey = grey;
            started = true;
        }
        const auto base = static_cast<std::uint16_t>(cmd.vertices.size());
        for (int i = 0; i < 4; ++i) cmd.vertices.push_back({c[i], color, uv[i]});
        // Corners come as bl, br, tl, tr, so the two triangles are bl-br-tl and tl-br-tr.
        for (int k : {0, 1, 2, 2, 1, 3}) cmd.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
};

// Children with negative local z are drawn before the node and the rest after it, which is why the
// list is sorted first and one index runs through both loops. An invisible child hides its whole
// subtree. A node that is no sprite, or shows another texture, adds no quad, but its children are
// still walked.
void gather(Node* node, const AffineTransform& t, Batcher& b) {
    node->sortAllChildren();
    const auto& kids = node->getChildren();
    std::size_t i = 0;
    auto visitChild = [&](Node* c) {
        if (!c->isVisible()) return;
        gather(c, t.concat(c->getNodeToParentTransform()), b);
    };
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visitChild(kids[i]);
    if (auto* s = dynamic_cast<Sprite*>(node)) {
        Vec2 c[4], uv[4];
        if (s->getTexture() == b.texture && s->localQuad(c, uv)) {
            for (auto& p : c) p = t.apply(p);
            b.add(c, uv, s->quadColor(), s->isGrey());
        }
    }
    for (; i < kids.size(); ++i) visitChild(kids[i]);
}

// All four corners are transformed because a rotated or skewed node can have its extremes at any
// of them. The first point seeds the rectangle, so the origin is not drawn in by mistake: points
// (10,5) and (30,25) give origin (10,5) and size 20x20.
void bounds(const Node* node, const AffineTransform& t, bool* any, Rect* out) {
    for (const Node* c : node->getChildren()) {
        if (!c->isVisible()) continue;
        const AffineTransform ct = t.concat(c->getNodeToParentTransform());
        const Size s = c->getContentSize();
        const Vec2 p[4] = {ct.apply({0, 0}), ct.apply({s.width, 0}), ct.apply({0, s.height}),
                           ct.apply({s.width, s.height})};
        for (const Vec2& q : p) {
            if (!*any) {
                *out = Rect(q, Size::ZERO);
                *any = true;
                continue;
            }
            const float minX = std::min(out->getMinX(), q.x), minY = std::min(out->getMinY(), q.y);
            const float maxX = std::max(out->getMaxX(), q.x), maxY = std::max(out->getMaxY(), q.y);
            *out = Rect(minX, minY, maxX - minX, maxY - minY);
        }
        bounds(c, ct, any, out);
    }
}
}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, std::size_t capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::size_t capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(texture)) {
        delete b;
        return nullptr;
    }
    b->children_.reserve(capacity);
    b->autorelease();
    return b;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture) {
    if (!texture || !Node::init()) return false;
    texture_ = texture;
    return true;
}

Sprite* SpriteBatchNode::createSprite(const Rect& rect, bool rotated) const {
    return Sprite::createWithTexture(texture_.get(), rect, rotated);
}

bool SpriteBatchNode::accepts(const Node* child) const {
    const auto* s = dynamic_cast<const Sprite*>(child);
    return s && s->getTexture() == texture_.get();
}

void SpriteBatchNode::addChild(Node* child, int z) {
    if (accepts(child)) Node::addChild(child, z);
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    if (accepts(child)) Node::addChild(child, z, tag);
}

void SpriteBatchNode::addChild(Node* child, int z, const std::string& name) {
    if (accepts(child)) Node::addChild(child, z, name);
}

Rect SpriteBatchNode::getChildrenBounds() const {
    bool any = false;
    Rect out;
    // Starting from the identity leaves the batch's own transform out of the result.
    bounds(this, AffineTransform::IDENTITY, &any, &out);
    return any ? out : Rect::ZERO;
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    const AffineTransform t = parentTransform.concat(getNodeToParentTransform());
    Batcher b{renderer, texture_.get(), globalZOrder_, blend_, {}};
    sortAllChildren();
    for (Node* c : children_)
        if (c->isVisible()) gather(c, t.concat(c->getNodeToParentTransform()), b);
    b.flush();
}

Node* SpriteBatchNode::cloneSelf() const {
    SpriteBatchNode* b = SpriteBatchNode::createWithTexture(texture_.get());
    copyPropertiesTo(b);
    b->blend_ = blend_;
    return b;
}

}  // namespace eng
