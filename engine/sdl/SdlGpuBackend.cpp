/*
 * Draws a frame's sorted commands into a canvas texture through SDL's geometry calls, then copies
 * that canvas to the display. Triangles gather in one batch for as long as texture, blend, clip
 * and target stay the same, and flush() sends them. Whatever changes one of these must therefore
 * flush first, or waiting triangles would be drawn under the new state. Clips form a stack whose
 * top alone counts. A stencil keeps a copy of the canvas, lets its children draw over it, and puts
 * the old pixels back where the children may not show.
 */
#include "engine/sdl/SdlGpuBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/media/Texture2D.h"
#include "engine/sdl/SdlTextureStore.h"

namespace eng {

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
// The keep blends read only the mask's alpha, so the silhouette's black never reaches the canvas.
const Color4B kSilhouette{0, 0, 0, 255};
const Color4B kUntinted{255, 255, 255, 255};

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Boxes that merely touch count as apart and give the zero rectangle. {0, 0, 10, 10} with {5,
    // 5, 10, 10} gives {5, 5, 5, 5}.
    if (x1 > x0 && y1 > y0) out = {x0, y0, x1 - x0, y1 - y0};
    return out;
}

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

std::uint8_t greyOf(const Color4B& c) {
    // The weights add up to 256, so white stays 255. Pure red gives 255 * 77 >> 8 = 76.
    return static_cast<std::uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
}

// Floats hold every whole number up to 2^24 exactly, and sums or differences of a few such values
// still fit an int.
constexpr float kLimit = 1 << 24;
int toPixel(float v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); }

}  // namespace

// Null means that this renderer cannot serve: it is not accelerated, cannot draw into textures, or
// refuses the stencil blends.
std::unique_ptr<SdlGpuBackend> SdlGpuBackend::create(SDL_Renderer* display) {
    SDL_RendererInfo info{};
    if (!display || SDL_GetRendererInfo(display, &info) != 0) return nullptr;
    if (!(info.flags & SDL_RENDERER_ACCELERATED) || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return nullptr;
    std::unique_ptr<SdlGpuBackend> b(new SdlGpuBackend(display));
    b->rendererName_ = info.name ? info.name : "?";
    b->device_ = deviceName(display);
    // The renderer must take the two blends that keep a stencil's pixels.
    SDL_Texture* probe = SDL_CreateTexture(display, kFormat, SDL_TEXTUREACCESS_TARGET, 4, 4);
    if (!probe) return nullptr;
    // SDL reports an unsupported custom blend only when it is set on a texture, hence the small
    // probe. The modes themselves come from the constructor, so the object has to exist already.
    const bool blends = SDL_SetTextureBlendMode(probe, b->keepOutside_) == 0 &&
                        SDL_SetTextureBlendMode(probe, b->keepInside_) == 0;
    SDL_DestroyTexture(probe);
    if (!blends) return nullptr;
    return b;
}

SdlGpuBackend::SdlGpuBackend(SDL_Renderer* display)
    : display_(display),
      textures_(std::make_unique<SdlTextureStore>(display)),
      // Drawn with the mask over the kept pixels: their colour stays, their
      // alpha is scaled by what the mask leaves out (or by the mask itself).
      keepOutside_(SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD)),
      keepInside_(SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                             SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA,
                                             SDL_BLENDOPERATION_ADD)) {}

// The renderer is borrowed, not destroyed here, and must still be alive because the canvas and
// stencil textures belong to it.
SdlGpuBackend::~SdlGpuBackend() {
    textures_.reset();
    destroyCanvas();
}

std::string SdlGpuBackend::describe() const {
    return "accelerated renderer (" + rendererName_ + (device_.empty() ? "" : " on " + device_) +
           "), batched geometry at the window's size";
}

std::string SdlGpuBackend::deviceName(SDL_Renderer* display) {
    SDL_RendererInfo info{};
    if (!display || SDL_GetRendererInfo(display, &info) != 0 || !info.name) return "";
    // A prefix test, so "opengles2" passes as well as "opengl". Without a current context there is
    // nothing to ask, and the name stays empty.
    if (std::string(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kRendererString = 0x1F01;  // GL_RENDERER
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = get ? get(kRendererString) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool SdlGpuBackend::isSoftwareRasteriser(const std::string& device) {
    // Matches anywhere in the name and minds upper and lower case, so a driver that adds details
    // after "llvmpipe" is still recognised.
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "lavapipe"})
        if (device.find(cpu) != std::string::npos) return true;
    return false;
}

void SdlGpuBackend::destroyCanvas() {
    // The stencil textures have the canvas's size, so they cannot outlive it. A layer may hold
    // only one of its two when the other could not be made.
    for (StencilLayer& l : layers_) {
        if (l.saved) SDL_DestroyTexture(l.saved);
        if (l.mask) SDL_DestroyTexture(l.mask);
    }
    layers_.clear();
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    canvasW_ = canvasH_ = 0;
}

SDL_Texture* SdlGpuBackend::makeTarget() const {
    // Uses the stored canvas size, which must be set before the call.
    SDL_Texture* t = SDL_CreateTexture(display_, kFormat, SDL_TEXTUREACCESS_TARGET, canvasW_, canvasH_);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

bool SdlGpuBackend::makeCanvas(int w, int h) {
    destroyCanvas();
    canvasW_ = w;
    canvasH_ = h;
    canvas_ = makeTarget();
    if (!canvas_) {
        // Back to zero, so that no size is reported for a canvas that does not exist.
        canvasW_ = canvasH_ = 0;
        return false;
    }
    // Copies of the canvas, to the display or into a stencil's kept texture, replace the pixels
    // there instead of mixing with them.
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    // Shown scaled when the viewport differs from the canvas.
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
    return true;
}

void SdlGpuBackend::setTarget(SDL_Texture* target) {
    // Waiting triangles belong to the old target and have to reach it before the switch.
    flush();
    SDL_SetRenderTarget(display_, target);
    applyClip();  // a new target starts without one
}

bool SdlGpuBackend::drawFrame(const Renderer& commands, const Size& designSize, float scaleX, float scaleY,
                              Color4B background) {
    // Rounded to the nearest pixel and never below 1: 720 units at 1.5 give 1080.
    const int w = std::max(1, static_cast<int>(std::lround(designSize.width * scaleX)));
    const int h = std::max(1, static_cast<int>(std::lround(designSize.height * scaleY)));
    // The canvas is kept from frame to frame and made anew only when its size changes.
    if ((!canvas_ || w != canvasW_ || h != canvasH_) && !makeCanvas(w, h)) return false;
    designH_ = designSize.height;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    drawCalls_ = 0;

    cmds_ = commands.sorted();
    // The walk looks up each stencil's apply and end positions in spans_ by the index of its begin
    // command, so pairing comes after sorting.
    pairStencils(cmds_, spans_, open_);

    // Starts each frame with no clip and no nesting, whatever the last one left.
    scissors_.clear();
    stencilDepth_ = 0;
    setTarget(canvas_);
    SDL_RenderSetClipRect(display_, nullptr);
    SDL_SetRenderDrawBlendMode(display_, SDL_BLENDMODE_NONE);
    // Alpha is 255 whatever the background says. The stencils rely on an opaque canvas, as the
    // kept copy's alpha decides how much of the old picture returns.
    SDL_SetRenderDrawColor(display_, background.r, background.g, background.b, 255);
    SDL_RenderClear(display_);
    drawRange(0, cmds_.size());
    flush();
    SDL_SetRenderTarget(display_, nullptr);
    // The entries point at the caller's commands, which need to live only as long as this call.
    cmds_.clear();
    return true;
}

void SdlGpuBackend::present(const SDL_Rect& viewport, Color4B bars) {
    SDL_SetRenderTarget(display_, nullptr);
    SDL_RenderSetClipRect(display_, nullptr);
    SDL_SetRenderDrawBlendMode(display_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(display_, bars.r, bars.g, bars.b, bars.a);
    SDL_RenderClear(display_);
    // Before the first frame only the bars are drawn. Nothing is on screen yet after this: the
    // display's own present still has to follow.
    if (canvas_) SDL_RenderCopy(display_, canvas_, nullptr, &viewport);
}

bool SdlGpuBackend::readCanvas(std::vector<std::uint8_t>* rgba, int* width, int* height) {
    if (!canvas_) return false;
    rgba->assign(static_cast<std::size_t>(canvasW_) * canvasH_ * 4, 0);
    // SDL reads back the current target, so the canvas is selected for the read and the display
    // again afterwards, even on failure.
    SDL_SetRenderTarget(display_, canvas_);
    const bool ok = SDL_RenderReadPixels(display_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), canvasW_ * 4) == 0;
    SDL_SetRenderTarget(display_, nullptr);
    if (!ok) return false;
    *width = canvasW_;
    *height = canvasH_;
    return true;
}

// --- command walk -------------------------------------------------------------

void SdlGpuBackend::drawRange(std::size_t from, std::size_t to) {
    // Clips below this mark belong to the caller. This range can neither pop them nor leave its
    // own behind.
    const std::size_t scissorBase = scissors_.size();
    for (std::size_t i = from; i < to; ++i) {
        const RenderCommand& c = *cmds_[i];
        switch (c.type) {
            case RenderCommand::Type::Triangles: addTriangles(c); break;
            case RenderCommand::Type::Custom:
                // Custom code draws at once, so the triangles queued before it must go first to
                // stay beneath it.
                flush();
                if (c.custom) c.custom();
                break;
            case RenderCommand::Type::PushScissor: {
                // Units count upwards and pixels downwards, so the rectangle's top left corner
                // comes from its largest y.
                const SDL_FPoint a = toCanvas({c.rect.getMinX(), c.rect.getMaxY()});
                const SDL_FPoint b = toCanvas({c.rect.getMaxX(), c.rect.getMinY()});
                const int x0 = toPixel(std::round(a.x)), y0 = toPixel(std::round(a.y));
                const int x1 = toPixel(std::round(b.x)), y1 = toPixel(std::round(b.y));
                // Cut against the current clip, because only the top of the stack is looked at
                // later. An empty result is pushed as well, so that the matching pop has something
                // to remove.
                pushClip(intersect({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}, currentClip()));
                break;
            }
            case RenderCommand::Type::PopScissor:
                if (scissors_.size() > scissorBase) popClip();
                break;
            case RenderCommand::Type::BeginStencil:
                flush();
                drawStencil(i);
                // drawStencil has dealt with the whole span, so the walk resumes after its end
                // command.
                i = spans_[i].end;
                break;
            case RenderCommand::Type::ApplyStencil:
            case RenderCommand::Type::EndStencil: break;
        }
    }
    // Sent while the range's own clips still hold, before leftovers are dropped below.
    flush();
    if (scissors_.size() > scissorBase) {
        scissors_.resize(scissorBase);
        applyClip();
    }
}

void SdlGpuBackend::drawStencil(std::size_t begin) {
    const RenderCommand& c = *cmds_[begin];
    const StencilSpan s = spans_[begin];
    // The children start after the apply command. The min keeps their range from starting past the
    // end of the span.
    const std::size_t childFrom = std::min(s.apply + 1, s.end);
    // All stencil work is limited to the mask's box within the current clip, so a small mask costs
    // few pixels.
    SDL_Rect region = intersect(bounds(begin + 1, s.apply), currentClip());
    // An inverted stencil hides children only where they meet the mask. If the boxes do not
    // overlap, the children draw as usual, while a plain stencil with an empty box shows nothing.
    if (c.inverted) {
        region = intersect(region, bounds(childFrom, s.end));
        if (isEmpty(region)) {
            drawRange(childFrom, s.end);
            return;
        }
    } else if (isEmpty(region)) {
        return;
    }

    // Each nesting level has its own pair of textures, so a stencil among the children cannot
    // overwrite the pixels its parent keeps. The guard lowers the depth again on every way out.
    const std::size_t depth = stencilDepth_;
    struct DepthGuard {
        std::size_t& d;
        ~DepthGuard() { --d; }
    } guard{++stencilDepth_};
    if (layers_.size() <= depth) layers_.resize(depth + 1);
    StencilLayer& layer = layers_[depth];
    if (!layer.saved) layer.saved = makeTarget();
    if (!layer.mask) layer.mask = makeTarget();
    if (!layer.saved || !layer.mask) {  // no room for the stencil: the children draw unmasked
        drawRange(childFrom, s.end);
        return;
    }
    // (Children always draw on the canvas, nested stencils too.)
    SDL_Texture* saved = layer.saved;
    // Both pointers are copied out because a nested stencil may grow layers_ and move its
    // elements, after which the layer reference would dangle.
    SDL_Texture* mask = layer.mask;

    // Keep what lies in the box.
    setTarget(saved);
    // The switch to the kept texture has just flushed, so the canvas already holds everything
    // drawn before the stencil.
    SDL_RenderCopy(display_, canvas_, &region, &region);
    // The mask as a silhouette on a clear ground.
    setTarget(mask);
    SDL_RenderSetClipRect(display_, &region);
    // Without blending, the transparent fill really erases. Blended, it would leave an earlier
    // stencil's mask in place.
    SDL_SetRenderDrawBlendMode(display_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(display_, 0, 0, 0, 0);
    SDL_RenderFillRect(display_, &region);
    pushClip(region);
    drawMask(begin + 1, s.apply, c.alphaThreshold);
    popClip();

    // The children draw on the canvas (a plain stencil's only inside the box) ...
    setTarget(canvas_);
    // An inverted stencil's children may also show outside the box, so they keep the wider clip.
    if (!c.inverted) pushClip(region);
    drawRange(childFrom, s.end);
    if (!c.inverted) popClip();
    flush();
    // ... and the box gets its old pixels back wherever nothing may show:
    // the kept copy loses its alpha where the mask lets the children show,
    // then goes back over the canvas.
    setTarget(saved);
    SDL_RenderSetClipRect(display_, &region);
    // For a plain stencil, mask alpha 255 turns the kept alpha to 0, so the children stay visible,
    // and mask alpha 0 leaves it at 255, so the old pixel returns. In between the two mix.
    // Inverted swaps the cases.
    SDL_SetTextureBlendMode(mask, c.inverted ? keepInside_ : keepOutside_);
    SDL_RenderCopy(display_, mask, &region, &region);
    setTarget(canvas_);
    SDL_SetTextureBlendMode(saved, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(display_, &region);
    SDL_RenderCopy(display_, saved, &region, &region);
    SDL_SetTextureBlendMode(saved, SDL_BLENDMODE_NONE);
    // The clips above were set on SDL directly, past the stack, so the stack's own is put back.
    applyClip();
}

void SdlGpuBackend::drawMask(std::size_t from, std::size_t to, float alphaThreshold) {
    // Only triangles shape the mask. Scissors, custom draws and nested stencils between begin and
    // apply are passed over.
    for (std::size_t i = from; i < to && i < cmds_.size(); ++i)
        if (cmds_[i]->type == RenderCommand::Type::Triangles) addMaskTriangles(*cmds_[i], alphaThreshold);
    flush();
}

// --- triangles ----------------------------------------------------------------

void SdlGpuBackend::addTriangles(const RenderCommand& cmd) {
    // Nothing could show through an empty clip, so even the texture lookup is skipped.
    if (cmd.vertices.empty() || isEmpty(currentClip())) return;
    SDL_Texture* tex = nullptr;
    if (cmd.texture) {
        tex = textures_->get(*cmd.texture, cmd.grey);
        if (!tex) return;
    }
    // Premultiplied pictures blend as plain alpha ones, as on the software canvas.
    const SDL_BlendMode blend = cmd.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    append(tex, blend, cmd, nullptr);
}

void SdlGpuBackend::addMaskTriangles(const RenderCommand& cmd, float alphaThreshold) {
    if (cmd.vertices.empty()) return;
    // At a threshold of 1 or more the picture's alpha is ignored and the whole shape counts as
    // mask.
    if (alphaThreshold >= 1) {
        append(nullptr, SDL_BLENDMODE_BLEND, cmd, &kSilhouette);
        return;
    }
    std::uint8_t va = 0;
    // The highest vertex alpha stands for the whole command, so a fade across its corners does not
    // vary the threshold.
    for (const Vertex& v : cmd.vertices) va = std::max(va, v.color.a);
    if (va == 0) return;
    // The vertex alpha is moved into the limit, so that texels can be compared alone. Threshold
    // 0.5 gives 127.5 at vertex alpha 255 and about 254 at 128.
    const float limit = std::max(0.0f, alphaThreshold) * 255.0f * 255.0f / va;
    if (!cmd.texture) {
        // Without a picture the vertex alpha alone decides: at threshold 0.5, 128 passes and 127
        // does not.
        if (va > alphaThreshold * 255.0f) append(nullptr, SDL_BLENDMODE_BLEND, cmd, &kSilhouette);
        return;
    }
    // No texel can exceed 255, so nothing would pass. At threshold 0.5 this happens from vertex
    // alpha 127 down.
    if (limit >= 255) return;
    SDL_Texture* tex = textures_->mask(*cmd.texture, static_cast<std::uint8_t>(limit));
    if (tex) append(tex, SDL_BLENDMODE_BLEND, cmd, &kUntinted);
}

// Checks the command completely before touching the batch, so a refused one leaves the queued
// triangles as they were. A forced colour replaces every vertex colour, as the masks need.
void SdlGpuBackend::append(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd,
                           const Color4B* forced) {
    const std::size_t n = cmd.vertices.size();
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) return;
    for (std::uint16_t ix : cmd.indices)
        if (ix >= n) return;  // a broken command draws nothing rather than reading astray
    // Without indices every three vertices make one triangle, so a remainder means a broken
    // command.
    if (cmd.indices.empty() && n % 3 != 0) return;
    // Fully transparent commands are dropped early, which also avoids breaking up a batch. Forced
    // colours bring their own alpha and are exempt.
    if (!forced && std::all_of(cmd.vertices.begin(), cmd.vertices.end(), [](const Vertex& v) { return v.color.a == 0; }))
        return;
    if (texture != batchTexture_ || blend != batchBlend_) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    // Indices count from the command's first vertex and are shifted to its place in the batch:
    // with 4 vertices queued, index 2 becomes 6.
    const int base = static_cast<int>(verts_.size());
    for (const Vertex& v : cmd.vertices) {
        SDL_FPoint p = toCanvas(v.position);
        // A position that is not a finite number is moved far off the canvas, so SDL gets only
        // finite values.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = {-kLimit, -kLimit};
        Color4B col = forced ? *forced : v.color;
        // Greys only the vertex tint. The picture's own grey version was chosen when the texture
        // was looked up.
        if (cmd.grey && !forced) col.r = col.g = col.b = greyOf(col);
        verts_.push_back({p, SDL_Color{col.r, col.g, col.b, col.a}, SDL_FPoint{v.uv.x, v.uv.y}});
    }
    if (cmd.indices.empty())
        for (std::size_t k = 0; k < n; ++k) indices_.push_back(base + static_cast<int>(k));
    else
        for (std::uint16_t ix : cmd.indices) indices_.push_back(base + ix);
    // Runs after the vertices are queued because it changes them in place. Nothing may be added to
    // verts_ while the pointer is in use.
    if (texture && !forced && cmd.texture) keepInside(*cmd.texture, cmd, &verts_[static_cast<std::size_t>(base)]);
}

void SdlGpuBackend::keepInside(const Texture2D& picture, const RenderCommand& cmd, SDL_Vertex* v) {
    // An upright picture quad (a sheet frame, a nine-slice piece) shown
    // larger or smaller than its texels would have the GPU's smoothing reach
    // past its edge into the neighbouring frame of the sheet. Its texture
    // coordinates are pulled half a texel in on each scaled axis, so that
    // the smoothing stays on its own texels, as the software canvas's
    // scaling keeps to the frame's rectangle.
    static constexpr std::uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    // Only this exact index order promises the corner order assumed below, so other shapes keep
    // their coordinates.
    if (cmd.vertices.size() != 4 || cmd.indices.size() != 6 || !std::equal(cmd.indices.begin(), cmd.indices.end(), kQuad))
        return;
    const int tw = picture.getPixelsWide(), th = picture.getPixelsHigh();
    if (tw <= 0 || th <= 0) return;
    // The same tolerance of 0.001 serves both pixel positions and texture coordinates.
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    // Corners bl, br, tl, tr: upright on screen and in the picture.
    if (!same(v[0].position.y, v[1].position.y) || !same(v[2].position.y, v[3].position.y) ||
        !same(v[0].position.x, v[2].position.x) || !same(v[1].position.x, v[3].position.x) ||
        !same(v[0].tex_coord.y, v[1].tex_coord.y) || !same(v[2].tex_coord.y, v[3].tex_coord.y) ||
        !same(v[0].tex_coord.x, v[2].tex_coord.x) || !same(v[1].tex_coord.x, v[3].tex_coord.x))
        return;
    const float pw = std::fabs(v[1].position.x - v[0].position.x), ph = std::fabs(v[2].position.y - v[0].position.y);
    // The texel spans keep their sign: negative means that the picture is shown mirrored on that
    // axis.
    const float uw = (v[1].tex_coord.x - v[0].tex_coord.x) * static_cast<float>(tw);
    const float vh = (v[2].tex_coord.y - v[0].tex_coord.y) * static_cast<float>(th);
    auto pull = [](float texels, float pixels, float& a0, float& a1, float& b0, float& b1, int size) {
        const float span = std::fabs(texels);
        // Below two texels the two sides would meet or nearly so: a span of 1 pulled in by half
        // from each side is nothing.
        if (span < 2 || std::fabs(span - pixels) < 0.5f) return;  // shown texel for pixel: nothing to reach
        // The sign follows the span, so mirrored quads are pulled inwards too. For 64 texels of a
        // 256 wide sheet shown over 128 pixels, 0.25 to 0.5 becomes about 0.252 to 0.498.
        const float half = (texels > 0 ? 0.5f : -0.5f) / static_cast<float>(size);
        a0 += half, b0 += half;  // the first side's two corners
        a1 -= half, b1 -= half;  // the other side's
    };
    pull(uw, pw, v[0].tex_coord.x, v[1].tex_coord.x, v[2].tex_coord.x, v[3].tex_coord.x, tw);
    // The corners are paired bottom with top here, left with right above.
    pull(vh, ph, v[0].tex_coord.y, v[2].tex_coord.y, v[1].tex_coord.y, v[3].tex_coord.y, th);
}

void SdlGpuBackend::flush() {
    if (indices_.empty()) {
        verts_.clear();
        return;
    }
    // With an empty clip SDL still holds an older one, so the batch is thrown away rather than
    // drawn through it.
    if (!isEmpty(currentClip())) {
        // SDL takes the blend from the texture when there is one and from the renderer's draw
        // state otherwise.
        if (batchTexture_)
            SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
        else
            SDL_SetRenderDrawBlendMode(display_, batchBlend_);
        SDL_RenderGeometry(display_, batchTexture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    verts_.clear();
    indices_.clear();
}

// --- clips --------------------------------------------------------------------

void SdlGpuBackend::pushClip(const SDL_Rect& r) {
    // The flush has to come before the stack changes, since it consults the current clip itself.
    flush();
    scissors_.push_back(r);
    applyClip();
}

void SdlGpuBackend::popClip() {
    flush();
    if (!scissors_.empty()) scissors_.pop_back();
    applyClip();
}

SDL_Rect SdlGpuBackend::currentClip() const {
    const SDL_Rect extent{0, 0, canvasW_, canvasH_};
    return scissors_.empty() ? extent : intersect(scissors_.back(), extent);
}

void SdlGpuBackend::applyClip() {
    // An empty clip means none at all to SDL: nothing is drawn while it is
    // empty (flush checks), and SDL's is left as it was.
    const SDL_Rect c = currentClip();
    if (!isEmpty(c)) SDL_RenderSetClipRect(display_, &c);
}

// The pixel box around the triangle commands from `from` up to but not including `to`. Other
// command types add nothing to it.
SDL_Rect SdlGpuBackend::bounds(std::size_t from, std::size_t to) const {
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    for (std::size_t i = from; i < to && i < cmds_.size(); ++i) {
        const RenderCommand& c = *cmds_[i];
        if (c.type != RenderCommand::Type::Triangles) continue;
        for (const Vertex& v : c.vertices) {
            const SDL_FPoint p = toCanvas(v.position);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    // With no vertices the start values remain and x1 is below x0, which gives an empty box. An
    // infinite side does the same.
    if (x1 < x0 || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return {0, 0, 0, 0};
    // Rounded outwards so that partly covered pixels are included: 10.2 to 20.1 becomes x 10 and
    // width 11.
    const int ix0 = toPixel(std::floor(x0)), iy0 = toPixel(std::floor(y0));
    const int ix1 = toPixel(std::ceil(x1)), iy1 = toPixel(std::ceil(y1));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

}  // namespace eng
