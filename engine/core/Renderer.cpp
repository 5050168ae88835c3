/*
 * Collects draw commands in the order they are added and hands back a view of them sorted by
 * global z.
 */
#include "engine/core/Renderer.h"

#include <algorithm>

namespace eng {

void Renderer::add(RenderCommand cmd) {
    cmd.order = next_++;
    commands_.push_back(std::move(cmd));
}

void Renderer::addQuad(const Texture2D* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color4B color,
                       float globalZ, BlendMode blend, bool grey) {
    RenderCommand cmd;
    cmd.type = RenderCommand::Type::Triangles;
    cmd.texture = texture;
    cmd.globalZ = globalZ;
    cmd.blend = blend;
    cmd.grey = grey;
    for (int i = 0; i < 4; ++i) cmd.vertices.push_back({corners[i], color, uvs[i]});
    // Two triangles share the edge between corners 1 and 2 and wind the same way.
    cmd.indices = {0, 1, 2, 2, 1, 3};
    add(std::move(cmd));
}

// The pointers refer into commands_, so adding or clearing commands invalidates them.
std::vector<const RenderCommand*> Renderer::sorted() const {
    std::vector<const RenderCommand*> out;
    out.reserve(commands_.size());
    for (const auto& c : commands_) out.push_back(&c);
    std::stable_sort(out.begin(), out.end(),
                     [](const RenderCommand* a, const RenderCommand* b) { return a->globalZ < b->globalZ; });
    return out;
}

}  // namespace eng
