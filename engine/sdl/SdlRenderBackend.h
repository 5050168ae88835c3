#pragma once
// Draws a frame's command list with an SDL renderer. The design area is drawn
// into a canvas texture at the window's scale; presenting copies it into the
// window, centred, with bars where the window's shape differs (letter-box).
//
// Clipping works with render targets and the blend modes every SDL renderer
// has (the software one included):
// - a scissor is the renderer's clip rectangle, nested ones intersected;
// - a stencil's mask is drawn as a silhouette into a texture's alpha. For an
//   inverted stencil the pixels under the mask are saved with it before the
//   children draw and put back afterwards; for a plain one the children draw
//   into a copy of the area, which is then laid over the original through the
//   mask. Only the mask's bounding box (and for inverted ones the children's)
//   is touched, and nested stencils each get their own textures.
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"

namespace eng {

class SdlTextureStore;

class SdlRenderBackend {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend();
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // Draws the commands (in Renderer::sorted() order) into the canvas: the
    // design area of designSize units at the given pixels per unit. False
    // when the canvas cannot be made.
    bool drawFrame(const Renderer& commands, const Size& designSize, float scaleX, float scaleY,
                   Color4B background = {0, 0, 0, 255});
    // Copies the canvas into the renderer's window or surface at `viewport`
    // (pixels, y down) and fills the rest with the bar colour.
    void present(const SDL_Rect& viewport, Color4B bars = {0, 0, 0, 255});

    // The canvas's pixels as RGBA rows top down; false before the first frame.
    bool readCanvas(std::vector<std::uint8_t>* rgba, int* width, int* height);
    int getCanvasWidth() const { return canvasW_; }
    int getCanvasHeight() const { return canvasH_; }

    SdlTextureStore& getTextures() { return *textures_; }
    // Triangle batches sent to SDL in the last frame.
    int getDrawCalls() const { return drawCalls_; }

private:
    struct Target {
        SDL_Texture* texture;
        int ox, oy;  // where its pixel (0, 0) lies on the canvas
        int w, h;    // the part in use
    };
    struct Span {  // a stencil's commands: mask in (begin, apply), children in (apply, end)
        std::size_t apply, end;
    };

    void drawRange(std::size_t from, std::size_t to);
    void drawStencil(std::size_t begin);
    void drawMask(std::size_t from, std::size_t to, float alphaThreshold);
    void addTriangles(const RenderCommand& cmd);
    bool appendGradientBands(SDL_BlendMode blend, const RenderCommand& cmd);
    static SDL_BlendMode plainIfOpaque(SDL_BlendMode blend, const RenderCommand& cmd);
    void addMaskTriangles(const RenderCommand& cmd, float alphaThreshold);
    void append(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd, const Color4B* forced);
    void flush();
    static bool hasQuarterTurnedPicture(const RenderCommand& cmd);

    void pushTarget(const Target& t);
    void popTarget();
    void applyClip();
    bool clipIsEmpty() const;
    SDL_Rect currentClip() const;  // canvas pixels
    SDL_Rect bounds(std::size_t from, std::size_t to) const;  // canvas pixels, may be empty
    SDL_Texture* layerTexture(std::size_t depth, int which);
    void fillClear(const Target& t, Color4B c);

    SDL_FPoint toCanvas(const Vec2& p) const {
        return {p.x * scaleX_, (designH_ - p.y) * scaleY_};
    }

    SDL_Renderer* renderer_;
    std::unique_ptr<SdlTextureStore> textures_;
    SDL_Texture* canvas_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;
    float designH_ = 0, scaleX_ = 1, scaleY_ = 1;

    std::vector<const RenderCommand*> cmds_;
    std::vector<Span> spans_;  // indexed by command; valid for BeginStencil entries
    std::vector<Target> targets_;
    std::vector<SDL_Rect> scissors_;
    std::vector<std::vector<SDL_Texture*>> layers_;  // per stencil depth: mask, copy

    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    int drawCalls_ = 0;
    std::size_t stencilDepth_ = 0;  // stencils open around the one being drawn
};

}  // namespace eng
