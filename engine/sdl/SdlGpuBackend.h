#pragma once
// Draws a frame's command list through the display's accelerated renderer:
// triangles go out as batched textured geometry (one SDL_RenderGeometry call
// per run of commands sharing a picture and a blend), into a canvas texture
// of the design area at the window's scale, which present() copies into the
// window (letter-boxed as the software canvas is). The cost stays on the GPU
// whatever the window's size.
//
// A scissor is the renderer's clip rectangle, nested ones intersected. The
// renderer has no stencil, so a stencil is drawn with render targets the way
// the software canvas does it with pixels: the box of the mask is kept in a
// texture, the mask drawn as a silhouette into another, the children draw on
// the canvas, and the kept pixels go back (the mask's alpha chooses where)
// wherever nothing may show.
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlFrameBackend.h"
#include "engine/sdl/StencilSpans.h"

namespace eng {

class SdlTextureStore;

class SdlGpuBackend : public SdlFrameBackend {
public:
    // Null when the renderer cannot draw this way (not accelerated, no
    // render targets or no geometry blend modes this needs).
    static std::unique_ptr<SdlGpuBackend> create(SDL_Renderer* display);
    // The device behind a GL renderer as the driver names it ("llvmpipe
    // (LLVM 15.0.6, 256 bits)", a GPU's name); empty for other renderers.
    static std::string deviceName(SDL_Renderer* display);
    // A GL driver that draws on the CPU (Mesa's llvmpipe, say): no faster
    // than the software canvas, and usually slower.
    static bool isSoftwareRasteriser(const std::string& deviceName);
    ~SdlGpuBackend() override;
    SdlGpuBackend(const SdlGpuBackend&) = delete;
    SdlGpuBackend& operator=(const SdlGpuBackend&) = delete;

    bool drawFrame(const Renderer& commands, const Size& designSize, float scaleX, float scaleY,
                   Color4B background = {0, 0, 0, 255}) override;
    void present(const SDL_Rect& viewport, Color4B bars = {0, 0, 0, 255}) override;
    bool readCanvas(std::vector<std::uint8_t>* rgba, int* width, int* height) override;
    int getCanvasWidth() const override { return canvasW_; }
    int getCanvasHeight() const override { return canvasH_; }
    int getDrawCalls() const override { return drawCalls_; }
    std::string describe() const override;

    SdlTextureStore& getTextures() { return *textures_; }

private:
    explicit SdlGpuBackend(SDL_Renderer* display);
    struct StencilLayer {  // one level of nesting: the kept pixels and the mask
        SDL_Texture* saved = nullptr;
        SDL_Texture* mask = nullptr;
    };

    bool makeCanvas(int w, int h);
    void destroyCanvas();
    SDL_Texture* makeTarget() const;

    void drawRange(std::size_t from, std::size_t to);
    void drawStencil(std::size_t begin);
    void drawMask(std::size_t from, std::size_t to, float alphaThreshold);
    void addTriangles(const RenderCommand& cmd);
    void addMaskTriangles(const RenderCommand& cmd, float alphaThreshold);
    void append(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd, const Color4B* forced);
    void keepInside(const Texture2D& picture, const RenderCommand& cmd, SDL_Vertex* corners);
    void flush();
    void setTarget(SDL_Texture* target);

    void pushClip(const SDL_Rect& r);
    void popClip();
    void applyClip();
    SDL_Rect currentClip() const;
    SDL_Rect bounds(std::size_t from, std::size_t to) const;
    SDL_FPoint toCanvas(const Vec2& p) const { return {p.x * scaleX_, (designH_ - p.y) * scaleY_}; }

    SDL_Renderer* display_;
    SDL_Texture* canvas_ = nullptr;  // the frame, a render target
    std::unique_ptr<SdlTextureStore> textures_;
    int canvasW_ = 0, canvasH_ = 0;
    float designH_ = 0, scaleX_ = 1, scaleY_ = 1;
    SDL_BlendMode keepOutside_, keepInside_;  // the stencil's choice of kept pixels
    std::string rendererName_, device_;

    std::vector<const RenderCommand*> cmds_;
    std::vector<StencilSpan> spans_;
    std::vector<std::size_t> open_;
    std::vector<SDL_Rect> scissors_;
    std::vector<StencilLayer> layers_;
    std::size_t stencilDepth_ = 0;

    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    int drawCalls_ = 0;
};

}  // namespace eng
