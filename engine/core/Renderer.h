#pragma once
// What a frame draws, as a list of commands. Nodes add commands while the
// director visits the scene; a backend (or a test) reads them back in draw
// order: by global z-order, then in the order they were added.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

class Texture2D;  // media; the core only passes it through

struct Vertex {
    Vec2 position;  // world (design) units
    Color4B color;
    Vec2 uv;        // texture coordinates 0..1
};

enum class BlendMode : std::uint8_t { Alpha, Additive, Premultiplied };

struct RenderCommand {
    enum class Type : std::uint8_t {
        Triangles,     // vertices/indices, textured when texture is set
        PushScissor,   // rect: intersect the clip with a world rectangle
        PopScissor,
        BeginStencil,  // what follows until ApplyStencil is the mask, not drawn
        ApplyStencil,  // from here until EndStencil draws through the mask
        EndStencil,
        Custom,        // custom() is called by the backend in order
    };
    Type type = Type::Triangles;
    float globalZ = 0;
    std::uint64_t order = 0;  // filled by Renderer::add
    const Texture2D* texture = nullptr;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    BlendMode blend = BlendMode::Alpha;
    bool grey = false;          // draw desaturated (a disabled widget)
    Rect rect;                  // scissor rectangle
    bool inverted = false;      // stencil: draw outside the mask
    float alphaThreshold = 1;   // stencil: mask pixels with alpha above this count
    std::function<void()> custom;
};

class Renderer {
public:
    void add(RenderCommand cmd);
    // A textured or coloured quad from four corners (bl, br, tl, tr).
    void addQuad(const Texture2D* texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color4B color,
                 float globalZ, BlendMode blend = BlendMode::Alpha, bool grey = false);
    void clear() { commands_.clear(); next_ = 0; }
    const std::vector<RenderCommand>& commands() const { return commands_; }
    // The commands in draw order.
    std::vector<const RenderCommand*> sorted() const;

private:
    std::vector<RenderCommand> commands_;
    std::uint64_t next_ = 0;
};

}  // namespace eng
