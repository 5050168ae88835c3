#pragma once
// Draws a frame's command list in software into a canvas of the design area
// at the window's scale; presenting copies it into the display's renderer,
// centred, with bars where the window's shape differs (letter-box).
//
// The canvas is a memory picture of our own with SDL's software renderer
// drawing into it, so the work SDL does slowly per pixel is done here on the
// pixels directly:
// - plain and gradient rectangles (colour layers) are filled in place, a
//   translucent one blended with the same arithmetic SDL would use;
// - picture quads (tinted alike at every corner) are laid here the way SDL
//   would lay them (same pixels, same texels): turned ones (a rotated
//   skeleton part) rasterised, upright ones copied texel for pixel or
//   smoothly scaled, because SDL does turned or tinted pictures pixel by
//   pixel at many times the cost;
// - a stencil saves the pixels of the mask's box, draws the mask there as a
//   silhouette, reads it back, lets the children draw and then puts the saved
//   pixels back wherever the mask says nothing may show (inside the mask for
//   an inverted stencil, outside it for a plain one). Only the mask's box
//   (for inverted ones, its overlap with the children) is touched, and nested
//   stencils each keep their own saved pixels.
// A scissor is the renderer's clip rectangle, nested ones intersected.
//
// The pixel work laid here is collected as the commands are walked and run
// in bands of rows on a few threads whenever SDL is to draw next or the
// pixels are read (twice or so a frame); each pixel sees the same work in
// the same order, so any number of threads gives the same picture.
//
// The canvas can be kept at most a given number of pixels per design unit
// (setMaxScale): a window larger than that gets the canvas scaled up when
// shown, so the drawing costs the same at any window size.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/sdl/CanvasScaler.h"
#include "engine/sdl/SdlFrameBackend.h"
#include "engine/sdl/StencilSpans.h"

namespace eng {

class BandPool;
class SdlTextureStore;
struct CanvasView;

class SdlRenderBackend : public SdlFrameBackend {
public:
    // `display` is where present() shows the canvas.
    explicit SdlRenderBackend(SDL_Renderer* display);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // Draws the commands (in Renderer::sorted() order) into the canvas: the
    // design area of designSize units at the given pixels per unit, or at
    // the maximum scale when that is less (setMaxScale). False when the
    // canvas cannot be made.
    bool drawFrame(const Renderer& commands, const Size& designSize, float scaleX, float scaleY,
                   Color4B background = {0, 0, 0, 255}) override;
    // Copies the canvas into the display renderer's window or surface at
    // `viewport` (pixels, y down; smoothly scaled when the canvas is of
    // another size) and fills the rest with the bar colour.
    void present(const SDL_Rect& viewport, Color4B bars = {0, 0, 0, 255}) override;

    // The canvas's pixels as RGBA rows top down; false before the first frame.
    bool readCanvas(std::vector<std::uint8_t>* rgba, int* width, int* height) override;
    int getCanvasWidth() const override { return canvasW_; }
    int getCanvasHeight() const override { return canvasH_; }
    int getDrawCalls() const override { return drawCalls_; }
    std::string describe() const override;

    // Pixels per design unit the canvas may have at most (0: no limit, the
    // default); a larger scale asked of drawFrame is drawn at this one.
    void setMaxScale(float scale) { maxScale_ = scale; }
    // Threads that lay the canvas's pixels, in bands of rows (0: as many as
    // suit the machine). Any number draws the same pixels.
    void setThreads(int threads);
    // The display's own pixels, where it is a memory surface of the
    // canvas's layout (offscreen): present() then writes the canvas (scaled
    // if need be) straight into it, on the threads, instead of through the
    // display's renderer. Null: through the renderer.
    void setDisplaySurface(SDL_Surface* surface) { displaySurface_ = surface; }

    SdlTextureStore& getTextures() { return *textures_; }

private:
    struct StencilLayer {  // what one level of nesting keeps while its children draw
        std::vector<std::uint32_t> saved;
        std::vector<std::uint8_t> mask;
    };

    bool makeCanvas(int w, int h);
    void destroyCanvas();

    void drawRange(std::size_t from, std::size_t to);
    void drawStencil(std::size_t begin);
    void drawMask(std::size_t from, std::size_t to, float alphaThreshold);
    void addTriangles(const RenderCommand& cmd);
    bool fillUprightRect(SDL_BlendMode blend, const RenderCommand& cmd);
    void fillRect(const SDL_FRect& r, Color4B c, SDL_BlendMode blend);
    void fillSolid(const SDL_Rect& r, Color4B c);  // opaque, r within the canvas
    static SDL_BlendMode plainIfOpaque(SDL_BlendMode blend, const RenderCommand& cmd);
    void addMaskTriangles(const RenderCommand& cmd, float alphaThreshold);
    void append(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd, const Color4B* forced);
    void appendVertices(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd, const Color4B* forced,
                        std::size_t firstIndex, std::size_t count);
    bool drawPictureQuad(const RenderCommand& cmd, const Color4B* forced, std::size_t firstIndex);
    void flush();
    void sync();
    // Pixel work on the canvas is collected (each piece with its clip) and
    // run in bands of rows on several threads when something must see it:
    // SDL's next drawing, a stencil's read-back, the end of the frame.
    void defer(const SDL_Rect& clip, std::function<void(const CanvasView&)> work);
    void settle();
    SDL_Surface* stretchBuffer(int w, int h);
    BandPool& pool();
    bool presentInto(SDL_Surface* surface, const SDL_Rect& viewport, Color4B bars);
    static bool hasQuarterTurnedPicture(const RenderCommand& cmd, std::size_t firstIndex, std::size_t count);

    void pushClip(const SDL_Rect& r);
    void popClip();
    void applyClip();
    bool clipIsEmpty() const;
    SDL_Rect currentClip() const;  // canvas pixels
    SDL_Rect bounds(std::size_t from, std::size_t to) const;  // canvas pixels, may be empty
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(canvas_->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * canvas_->pitch);
    }

    SDL_FPoint toCanvas(const Vec2& p) const {
        return {p.x * scaleX_, (designH_ - p.y) * scaleY_};
    }

    SDL_Renderer* display_;                // shows the canvas
    SDL_Surface* canvas_ = nullptr;        // the frame's pixels
    SDL_Renderer* draw_ = nullptr;         // software renderer into canvas_
    SDL_Texture* shown_ = nullptr;         // on display_: the canvas as last presented
    SDL_Surface* displaySurface_ = nullptr;  // see setDisplaySurface
    std::vector<SDL_Surface*> stretches_;  // scaled pictures on their way to the canvas
    std::size_t stretchesUsed_ = 0;
    struct Deferred {
        SDL_Rect clip;
        std::function<void(const CanvasView&)> work;
    };
    std::vector<Deferred> pending_;
    std::unique_ptr<BandPool> bands_;
    CanvasScaler scaler_;  // a capped canvas into a larger software display
    int threads_ = 0;
    std::unique_ptr<SdlTextureStore> textures_;  // pictures uploaded to draw_
    int canvasW_ = 0, canvasH_ = 0;
    float designH_ = 0, scaleX_ = 1, scaleY_ = 1;
    float maxScale_ = 0;

    std::vector<const RenderCommand*> cmds_;
    std::vector<StencilSpan> spans_;  // indexed by command; valid for BeginStencil entries
    std::vector<std::size_t> open_;
    std::vector<SDL_Rect> scissors_;
    std::vector<StencilLayer> layers_;  // per stencil depth

    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    bool queued_ = false;  // draw_ holds commands not yet on the canvas
    int drawCalls_ = 0;
    std::size_t stencilDepth_ = 0;  // stencils open around the one being drawn
};

}  // namespace eng
