#include "engine/sdl/SdlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/sdl/SdlTextureStore.h"

namespace eng {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
// Mask silhouettes: an untextured mask draws opaque black; a textured one
// draws its cut-out picture (black already) unmodulated, which SDL copies
// much faster than a tinted one. Only the alpha is read back.
const Color4B kSilhouette{0, 0, 0, 255};
const Color4B kUntinted{255, 255, 255, 255};

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 > x0 && y1 > y0) out = {x0, y0, x1 - x0, y1 - y0};
    return out;
}

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

std::uint8_t greyOf(const Color4B& c) {
    return static_cast<std::uint8_t>((c.r * 77 + c.g * 150 + c.b * 29) >> 8);
}

// Pixel coordinates kept where int arithmetic cannot overflow.
constexpr float kLimit = 1 << 24;
int toPixel(float v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); }

// x / 255 rounded down, in both 16-bit lanes of a word at once (each lane
// holds at most 255 * 255).
inline std::uint32_t div255Lanes(std::uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Lays colour c over n pixels as SDL blends a translucent fill: each channel
// becomes c * a / 255 + dst * (255 - a) / 255, both quotients rounded down
// (alpha: a + dst * (255 - a) / 255), so the result is the same to the bit.
void blendRow(std::uint32_t* px, int n, Color4B c) {
    const std::uint32_t a = c.a, inv = 255 - a;
    const std::uint32_t src = (a << 24) | ((c.r * a / 255) << 16) | ((c.g * a / 255) << 8) | (c.b * a / 255);
    int x = 0;
#if defined(__SSE2__)
    const __m128i vinv = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i vsrc = _mm_set1_epi32(static_cast<int>(src));
    const __m128i zero = _mm_setzero_si128();
    auto scale = [&](__m128i v) {  // v * inv / 255 per 16-bit lane, rounded down
        const __m128i p = _mm_mullo_epi16(v, vinv);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
        const __m128i lo = scale(_mm_unpacklo_epi8(d, zero)), hi = scale(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), vsrc));
    }
#endif
    for (; x < n; ++x) {
        const std::uint32_t d = px[x];
        const std::uint32_t rb = div255Lanes((d & 0x00ff00ffu) * inv);
        const std::uint32_t ag = div255Lanes(((d >> 8) & 0x00ff00ffu) * inv);
        px[x] = (rb | (ag << 8)) + src;
    }
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* display)
    : display_(display), textures_(std::make_unique<SdlTextureStore>(nullptr)) {}

SdlRenderBackend::~SdlRenderBackend() {
    destroyCanvas();
    textures_.reset();
    if (shown_) SDL_DestroyTexture(shown_);
}

void SdlRenderBackend::destroyCanvas() {
    // Uploaded pictures belong to the canvas's renderer: they go first.
    textures_ = std::make_unique<SdlTextureStore>(nullptr);
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    if (draw_) SDL_DestroyRenderer(draw_);
    draw_ = nullptr;
    if (canvas_) SDL_FreeSurface(canvas_);
    canvas_ = nullptr;
    canvasW_ = canvasH_ = 0;
}

bool SdlRenderBackend::makeCanvas(int w, int h) {
    destroyCanvas();
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
    if (canvas_) draw_ = SDL_CreateSoftwareRenderer(canvas_);
    if (!draw_) {
        destroyCanvas();
        return false;
    }
    textures_ = std::make_unique<SdlTextureStore>(draw_);
    canvasW_ = w;
    canvasH_ = h;
    return true;
}

bool SdlRenderBackend::drawFrame(const Renderer& commands, const Size& designSize, float scaleX, float scaleY,
                                 Color4B background) {
    const int w = std::max(1, static_cast<int>(std::lround(designSize.width * scaleX)));
    const int h = std::max(1, static_cast<int>(std::lround(designSize.height * scaleY)));
    if ((!canvas_ || w != canvasW_ || h != canvasH_) && !makeCanvas(w, h)) return false;
    designH_ = designSize.height;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    drawCalls_ = 0;

    cmds_ = commands.sorted();
    // Pair every stencil's begin with its apply and end; strays are ignored,
    // and a stencil left open ends with the frame.
    spans_.assign(cmds_.size(), Span{kNone, kNone});
    open_.clear();
    for (std::size_t i = 0; i < cmds_.size(); ++i) {
        switch (cmds_[i]->type) {
            case RenderCommand::Type::BeginStencil: open_.push_back(i); break;
            case RenderCommand::Type::ApplyStencil:
                if (!open_.empty() && spans_[open_.back()].apply == kNone) spans_[open_.back()].apply = i;
                break;
            case RenderCommand::Type::EndStencil:
                if (!open_.empty()) {
                    Span& s = spans_[open_.back()];
                    if (s.apply == kNone) s.apply = i;
                    s.end = i;
                    open_.pop_back();
                }
                break;
            default: break;
        }
    }
    for (std::size_t b : open_) {
        if (spans_[b].apply == kNone) spans_[b].apply = cmds_.size();
        spans_[b].end = cmds_.size();
    }

    scissors_.clear();
    stencilDepth_ = 0;
    SDL_RenderSetClipRect(draw_, nullptr);
    fillSolid({0, 0, canvasW_, canvasH_}, background);
    applyClip();
    drawRange(0, cmds_.size());
    sync();
    cmds_.clear();
    return true;
}

void SdlRenderBackend::present(const SDL_Rect& viewport, Color4B bars) {
    SDL_SetRenderTarget(display_, nullptr);
    SDL_RenderSetClipRect(display_, nullptr);
    SDL_SetRenderDrawBlendMode(display_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(display_, bars.r, bars.g, bars.b, bars.a);
    SDL_RenderClear(display_);
    if (!canvas_) return;
    int tw = 0, th = 0;
    if (shown_ && (SDL_QueryTexture(shown_, nullptr, nullptr, &tw, &th) != 0 || tw != canvasW_ || th != canvasH_)) {
        SDL_DestroyTexture(shown_);
        shown_ = nullptr;
    }
    if (!shown_) {
        shown_ = SDL_CreateTexture(display_, kFormat, SDL_TEXTUREACCESS_STREAMING, canvasW_, canvasH_);
        if (!shown_) return;
        SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
    }
    sync();
    if (SDL_UpdateTexture(shown_, nullptr, canvas_->pixels, canvas_->pitch) != 0) return;
    SDL_RenderCopy(display_, shown_, nullptr, &viewport);
}

bool SdlRenderBackend::readCanvas(std::vector<std::uint8_t>* rgba, int* width, int* height) {
    if (!canvas_) return false;
    sync();
    rgba->assign(static_cast<std::size_t>(canvasW_) * canvasH_ * 4, 0);
    if (SDL_ConvertPixels(canvasW_, canvasH_, kFormat, canvas_->pixels, canvas_->pitch, SDL_PIXELFORMAT_RGBA32,
                          rgba->data(), canvasW_ * 4) != 0)
        return false;
    *width = canvasW_;
    *height = canvasH_;
    return true;
}

// --- command walk -------------------------------------------------------------

void SdlRenderBackend::drawRange(std::size_t from, std::size_t to) {
    const std::size_t scissorBase = scissors_.size();
    for (std::size_t i = from; i < to; ++i) {
        const RenderCommand& c = *cmds_[i];
        switch (c.type) {
            case RenderCommand::Type::Triangles: addTriangles(c); break;
            case RenderCommand::Type::Custom:
                flush();
                if (c.custom) c.custom();
                break;
            case RenderCommand::Type::PushScissor: {
                const SDL_FPoint a = toCanvas({c.rect.getMinX(), c.rect.getMaxY()});
                const SDL_FPoint b = toCanvas({c.rect.getMaxX(), c.rect.getMinY()});
                const int x0 = toPixel(std::round(a.x)), y0 = toPixel(std::round(a.y));
                const int x1 = toPixel(std::round(b.x)), y1 = toPixel(std::round(b.y));
                pushClip(intersect({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}, currentClip()));
                break;
            }
            case RenderCommand::Type::PopScissor:
                // A pop without its push (in this range) is ignored.
                if (scissors_.size() > scissorBase) popClip();
                break;
            case RenderCommand::Type::BeginStencil:
                flush();
                drawStencil(i);
                i = spans_[i].end;
                break;
            case RenderCommand::Type::ApplyStencil:
            case RenderCommand::Type::EndStencil: break;  // strays
        }
    }
    flush();
    if (scissors_.size() > scissorBase) {
        scissors_.resize(scissorBase);  // pushes left open end with their range
        applyClip();
    }
}

void SdlRenderBackend::drawStencil(std::size_t begin) {
    const RenderCommand& c = *cmds_[begin];
    const Span s = spans_[begin];
    const std::size_t childFrom = std::min(s.apply + 1, s.end);
    const SDL_Rect clip = currentClip();
    SDL_Rect region = intersect(bounds(begin + 1, s.apply), clip);
    if (c.inverted) {
        region = intersect(region, bounds(childFrom, s.end));
        if (isEmpty(region)) {  // the mask covers none of the children
            drawRange(childFrom, s.end);
            return;
        }
    } else if (isEmpty(region)) {
        return;  // nothing can show through an empty mask
    }

    const std::size_t depth = stencilDepth_;
    struct DepthGuard {
        std::size_t& d;
        ~DepthGuard() { --d; }
    } guard{++stencilDepth_};
    if (layers_.size() <= depth) layers_.resize(depth + 1);
    const std::size_t area = static_cast<std::size_t>(region.w) * static_cast<std::size_t>(region.h);
    layers_[depth].saved.resize(area);
    layers_[depth].mask.resize(area);

    // Keep what lies in the box, and draw the mask there on a clear ground.
    sync();
    {
        StencilLayer& layer = layers_[depth];
        for (int y = 0; y < region.h; ++y) {
            std::uint32_t* px = row(region.y + y) + region.x;
            std::memcpy(&layer.saved[static_cast<std::size_t>(y) * region.w], px, sizeof(std::uint32_t) * region.w);
            std::memset(px, 0, sizeof(std::uint32_t) * region.w);
        }
    }
    pushClip(region);
    drawMask(begin + 1, s.apply, c.alphaThreshold);
    popClip();
    sync();
    {
        StencilLayer& layer = layers_[depth];
        for (int y = 0; y < region.h; ++y) {
            std::uint32_t* px = row(region.y + y) + region.x;
            std::uint8_t* m = &layer.mask[static_cast<std::size_t>(y) * region.w];
            for (int x = 0; x < region.w; ++x) m[x] = (px[x] >> 24) >= 128;
            std::memcpy(px, &layer.saved[static_cast<std::size_t>(y) * region.w], sizeof(std::uint32_t) * region.w);
        }
    }

    // The children draw (a plain stencil's only inside the box) ...
    if (!c.inverted) pushClip(region);
    drawRange(childFrom, s.end);
    if (!c.inverted) popClip();
    sync();
    // ... and the box gets its old pixels back wherever nothing may show.
    const std::uint8_t keepOld = c.inverted ? 1 : 0;
    const StencilLayer& layer = layers_[depth];  // nested stencils may have grown layers_
    for (int y = 0; y < region.h; ++y) {
        std::uint32_t* px = row(region.y + y) + region.x;
        const std::size_t at = static_cast<std::size_t>(y) * region.w;
        const std::uint8_t* m = &layer.mask[at];
        const std::uint32_t* old = &layer.saved[at];
        for (int x = 0; x < region.w; ++x)
            if (m[x] == keepOld) px[x] = old[x];
    }
}

void SdlRenderBackend::drawMask(std::size_t from, std::size_t to, float alphaThreshold) {
    for (std::size_t i = from; i < to && i < cmds_.size(); ++i)
        if (cmds_[i]->type == RenderCommand::Type::Triangles) addMaskTriangles(*cmds_[i], alphaThreshold);
}

// --- triangles ----------------------------------------------------------------

void SdlRenderBackend::addTriangles(const RenderCommand& cmd) {
    if (cmd.vertices.empty() || clipIsEmpty()) return;
    SDL_Texture* tex = nullptr;
    if (cmd.texture) {
        tex = textures_->get(*cmd.texture, cmd.grey);
        if (!tex) return;
    }
    const SDL_BlendMode blend = cmd.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (!tex && fillUprightRect(blend, cmd)) return;
    append(tex, blend, cmd, nullptr);
}

SDL_BlendMode SdlRenderBackend::plainIfOpaque(SDL_BlendMode blend, const RenderCommand& cmd) {
    // Opaque plain colour replaces what is below: copying is the same as
    // blending and much quicker on the software renderer.
    if (blend != SDL_BLENDMODE_BLEND) return blend;
    for (const Vertex& v : cmd.vertices)
        if (v.color.a != 255) return blend;
    return SDL_BLENDMODE_NONE;
}

bool SdlRenderBackend::fillUprightRect(SDL_BlendMode blend, const RenderCommand& cmd) {
    // An upright rectangle of one colour (a colour layer), or whose colour
    // changes along one side only (a gradient layer, drawn as bands of one
    // colour two pixels wide): filled as rectangles. The software renderer
    // would otherwise shade each pixel of it as a triangle, many times slower.
    if (cmd.vertices.size() != 4 || cmd.grey || cmd.indices.size() != 6) return false;
    static constexpr std::uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (!std::equal(cmd.indices.begin(), cmd.indices.end(), kQuad)) return false;
    const Vertex &bl = cmd.vertices[0], &br = cmd.vertices[1], &tl = cmd.vertices[2], &tr = cmd.vertices[3];
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (!same(bl.position.y, br.position.y) || !same(tl.position.y, tr.position.y) ||
        !same(bl.position.x, tl.position.x) || !same(br.position.x, tr.position.x))
        return false;
    const bool vertical = bl.color == br.color && tl.color == tr.color;
    const bool horizontal = bl.color == tl.color && br.color == tr.color;
    if (!vertical && !horizontal) return false;  // one plain colour is both
    const Vec2 a = bl.position, b = tr.position;
    const float spanPx = vertical ? std::fabs(b.y - a.y) * scaleY_ : std::fabs(b.x - a.x) * scaleX_;
    const int bands = (vertical && horizontal) ? 1 : std::clamp(static_cast<int>(spanPx / 2), 1, 2048);
    const Color4B from = bl.color, to = vertical ? tl.color : br.color;
    flush();
    for (int i = 0; i < bands; ++i) {
        const float t0 = static_cast<float>(i) / bands, t1 = static_cast<float>(i + 1) / bands;
        const float tm = (t0 + t1) / 2;
        auto mix = [tm](std::uint8_t x, std::uint8_t y) {
            return static_cast<std::uint8_t>(std::lround(x + (y - x) * tm));
        };
        const Color4B c(mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a));
        Vec2 p0 = a, p1 = b;
        if (vertical) {
            p0.y = a.y + (b.y - a.y) * t0;
            p1.y = a.y + (b.y - a.y) * t1;
        } else {
            p0.x = a.x + (b.x - a.x) * t0;
            p1.x = a.x + (b.x - a.x) * t1;
        }
        const SDL_FPoint q0 = toCanvas(p0), q1 = toCanvas(p1);
        fillRect({std::min(q0.x, q1.x), std::min(q0.y, q1.y), std::fabs(q1.x - q0.x), std::fabs(q1.y - q0.y)}, c,
                 blend);
    }
    ++drawCalls_;
    return true;
}

void SdlRenderBackend::fillRect(const SDL_FRect& f, Color4B c, SDL_BlendMode blend) {
    if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.w) || !std::isfinite(f.h)) return;
    // The pixels SDL's software renderer would fill for this rectangle.
    const SDL_Rect r = intersect({toPixel(f.x), toPixel(f.y), std::max(1, toPixel(f.w)), std::max(1, toPixel(f.h))},
                                 currentClip());
    if (isEmpty(r)) return;
    if (blend != SDL_BLENDMODE_BLEND) {  // additive: rare, left to SDL
        SDL_SetRenderDrawBlendMode(draw_, blend);
        SDL_SetRenderDrawColor(draw_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(draw_, &r);
        queued_ = true;
        return;
    }
    if (c.a == 0) return;
    sync();
    if (c.a == 255) {
        fillSolid(r, c);
        return;
    }
    for (int y = r.y; y < r.y + r.h; ++y) blendRow(row(y) + r.x, r.w, c);
}

void SdlRenderBackend::fillSolid(const SDL_Rect& r, Color4B c) {
    // The software renderer keeps its clip on the surface: step round it.
    SDL_Rect kept;
    SDL_GetClipRect(canvas_, &kept);
    SDL_SetClipRect(canvas_, nullptr);
    SDL_FillRect(canvas_, &r, SDL_MapRGBA(canvas_->format, c.r, c.g, c.b, 255));
    SDL_SetClipRect(canvas_, &kept);
}

void SdlRenderBackend::addMaskTriangles(const RenderCommand& cmd, float alphaThreshold) {
    if (cmd.vertices.empty()) return;
    if (alphaThreshold >= 1) {  // every covered pixel counts
        append(nullptr, SDL_BLENDMODE_BLEND, cmd, &kSilhouette);
        return;
    }
    std::uint8_t va = 0;
    for (const Vertex& v : cmd.vertices) va = std::max(va, v.color.a);
    if (va == 0) return;
    // A pixel counts when texel alpha x vertex alpha is above the threshold.
    const float limit = std::max(0.0f, alphaThreshold) * 255.0f * 255.0f / va;
    if (!cmd.texture) {
        if (va > alphaThreshold * 255.0f) append(nullptr, SDL_BLENDMODE_BLEND, cmd, &kSilhouette);
        return;
    }
    if (limit >= 255) return;
    SDL_Texture* tex = textures_->mask(*cmd.texture, static_cast<std::uint8_t>(limit));
    if (tex) append(tex, SDL_BLENDMODE_BLEND, cmd, &kUntinted);
}

void SdlRenderBackend::append(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd,
                              const Color4B* forced) {
    const std::size_t n = cmd.vertices.size();
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) return;
    for (std::uint16_t ix : cmd.indices)
        if (ix >= n) return;  // a broken command draws nothing rather than reading astray
    if (cmd.indices.empty() && n % 3 != 0) return;
    if (!texture && !forced) blend = plainIfOpaque(blend, cmd);
    const std::size_t count = cmd.indices.empty() ? n : cmd.indices.size();
    if (!texture || blend != SDL_BLENDMODE_BLEND || count % 6 != 0 || cmd.indices.empty()) {
        appendVertices(texture, blend, cmd, forced, 0, count);
        return;
    }
    // Quads one by one: the turned ones take the quicker way through the
    // scratch picture, the rest join the batch.
    for (std::size_t q = 0; q < count; q += 6) {
        if (drawTurnedQuad(texture, cmd, forced, q)) continue;
        appendVertices(texture, blend, cmd, forced, q, 6);
    }
}

void SdlRenderBackend::appendVertices(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd,
                                      const Color4B* forced, std::size_t firstIndex, std::size_t count) {
    if (texture != batchTexture_ || blend != batchBlend_) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    // The vertices this range of indices uses.
    std::size_t vFrom = 0, vTo = cmd.vertices.size();
    if (!cmd.indices.empty()) {
        const auto first = cmd.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex);
        const auto [lo, hi] = std::minmax_element(first, first + static_cast<std::ptrdiff_t>(count));
        vFrom = *lo;
        vTo = static_cast<std::size_t>(*hi) + 1;
    }
    const int base = static_cast<int>(verts_.size()) - static_cast<int>(vFrom);
    for (std::size_t k = vFrom; k < vTo; ++k) {
        const Vertex& v = cmd.vertices[k];
        const SDL_FPoint p = toCanvas(v.position);
        Color4B col = forced ? *forced : v.color;
        if (cmd.grey && !forced) col.r = col.g = col.b = greyOf(col);
        verts_.push_back({p, SDL_Color{col.r, col.g, col.b, col.a}, SDL_FPoint{v.uv.x, v.uv.y}});
    }
    auto index = [&](std::size_t k) {
        return base + (cmd.indices.empty() ? static_cast<int>(k) : static_cast<int>(cmd.indices[k]));
    };
    if (!texture || !hasQuarterTurnedPicture(cmd, firstIndex, count)) {
        for (std::size_t k = firstIndex; k < firstIndex + count; ++k) indices_.push_back(index(k));
        return;
    }
    // SDL's software renderer copies two triangles that make an upright
    // rectangle as a plain rectangle, which loses a quarter turn of the
    // picture (frames stored rotated in a sheet). Split every triangle round
    // its centre so that no two of them make such a rectangle.
    for (std::size_t k = firstIndex; k + 2 < firstIndex + count; k += 3) {
        const int a = index(k), b = index(k + 1), c = index(k + 2);
        const SDL_Vertex& va = verts_[static_cast<std::size_t>(a)];
        const SDL_Vertex& vb = verts_[static_cast<std::size_t>(b)];
        const SDL_Vertex& vc = verts_[static_cast<std::size_t>(c)];
        SDL_Vertex g;
        g.position = {(va.position.x + vb.position.x + vc.position.x) / 3,
                      (va.position.y + vb.position.y + vc.position.y) / 3};
        g.tex_coord = {(va.tex_coord.x + vb.tex_coord.x + vc.tex_coord.x) / 3,
                       (va.tex_coord.y + vb.tex_coord.y + vc.tex_coord.y) / 3};
        g.color = {static_cast<Uint8>((va.color.r + vb.color.r + vc.color.r) / 3),
                   static_cast<Uint8>((va.color.g + vb.color.g + vc.color.g) / 3),
                   static_cast<Uint8>((va.color.b + vb.color.b + vc.color.b) / 3),
                   static_cast<Uint8>((va.color.a + vb.color.a + vc.color.a) / 3)};
        const int gi = static_cast<int>(verts_.size());
        verts_.push_back(g);
        for (int t : {gi, a, b, gi, b, c, gi, c, a}) indices_.push_back(t);
    }
}

bool SdlRenderBackend::drawTurnedQuad(SDL_Texture* texture, const RenderCommand& cmd, const Color4B* forced,
                                      std::size_t q) {
    // Only a quad (b, b+1, b+2, b+2, b+1, b+3) of untinted corners that is
    // not an upright rectangle: SDL blends such a textured triangle pixel by
    // pixel at great cost, but copies it without blending quickly, and lays
    // a picture over another quickly too.
    const std::uint16_t* ix = &cmd.indices[q];
    const std::uint16_t b = ix[0];
    if (ix[1] != b + 1 || ix[2] != b + 2 || ix[3] != b + 2 || ix[4] != b + 1 || ix[5] != b + 3) return false;
    const Vertex* v = &cmd.vertices[b];
    for (int k = 0; k < 4; ++k) {
        Color4B col = forced ? *forced : v[k].color;
        if (cmd.grey && !forced) col.r = col.g = col.b = greyOf(col);
        if (col != kUntinted) return false;
    }
    SDL_FPoint p[4];
    float x0 = kLimit, y0 = kLimit, x1 = -kLimit, y1 = -kLimit;
    for (int k = 0; k < 4; ++k) {
        p[k] = toCanvas(v[k].position);
        if (!std::isfinite(p[k].x) || !std::isfinite(p[k].y)) return false;
        x0 = std::min(x0, p[k].x);
        y0 = std::min(y0, p[k].y);
        x1 = std::max(x1, p[k].x);
        y1 = std::max(y1, p[k].y);
    }
    auto upright = [](SDL_FPoint a, SDL_FPoint c) { return std::fabs(a.x - c.x) < 1e-3f || std::fabs(a.y - c.y) < 1e-3f; };
    // Either triangle with two upright sides may be copied as a rectangle by SDL: leave those to it.
    if (upright(p[0], p[1]) + upright(p[1], p[2]) + upright(p[2], p[0]) >= 2) return false;
    if (upright(p[2], p[1]) + upright(p[1], p[3]) + upright(p[3], p[2]) >= 2) return false;
    if (!scratch_) {
        scratch_ = SDL_CreateTexture(draw_, kFormat, SDL_TEXTUREACCESS_TARGET, canvasW_, canvasH_);
        if (!scratch_) return false;
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    }
    // One pixel more on every side than the corners reach. The quad goes on
    // the scratch picture whole: SDL maps a triangle that crosses the edge of
    // its target wrongly (a clip rectangle inside the target is fine).
    const int bx = toPixel(std::floor(x0)) - 1, by = toPixel(std::floor(y0)) - 1;
    const SDL_Rect whole{bx, by, toPixel(std::ceil(x1)) - bx + 1, toPixel(std::ceil(y1)) - by + 1};
    if (whole.w > canvasW_ || whole.h > canvasH_) return false;
    const SDL_Rect box = intersect(whole, currentClip());
    if (isEmpty(box)) return true;  // wholly clipped away
    flush();
    const SDL_Rect local{box.x - whole.x, box.y - whole.y, box.w, box.h};
    SDL_SetRenderTarget(draw_, scratch_);
    SDL_RenderSetClipRect(draw_, &local);
    SDL_SetRenderDrawBlendMode(draw_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(draw_, 0, 0, 0, 0);
    SDL_RenderFillRect(draw_, &local);
    SDL_Vertex sv[4];
    for (int k = 0; k < 4; ++k)
        sv[k] = {{p[k].x - static_cast<float>(whole.x), p[k].y - static_cast<float>(whole.y)},
                 SDL_Color{255, 255, 255, 255},
                 SDL_FPoint{v[k].uv.x, v[k].uv.y}};
    static constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(draw_, texture, sv, 4, kQuad, 6);
    SDL_SetRenderTarget(draw_, nullptr);
    applyClip();
    SDL_RenderCopy(draw_, scratch_, &local, &box);
    queued_ = true;
    ++drawCalls_;
    return true;
}

bool SdlRenderBackend::hasQuarterTurnedPicture(const RenderCommand& cmd, std::size_t firstIndex, std::size_t count) {
    auto vert = [&](std::size_t k) -> const Vertex& {
        return cmd.vertices[cmd.indices.empty() ? k : cmd.indices[k]];
    };
    for (std::size_t k = firstIndex; k + 2 < firstIndex + count; k += 3) {
        const Vertex &a = vert(k), &b = vert(k + 1), &c = vert(k + 2);
        const Vec2 p1 = b.position - a.position, p2 = c.position - a.position;
        const Vec2 t1 = b.uv - a.uv, t2 = c.uv - a.uv;
        // Only half-rectangles (two upright sides) can be taken for a rectangle.
        auto upright = [](Vec2 e) { return std::fabs(e.x) < 1e-4f || std::fabs(e.y) < 1e-4f; };
        const Vec2 p3 = c.position - b.position;
        if (upright(p1) + upright(p2) + upright(p3) < 2) continue;
        const float det = p1.x * p2.y - p2.x * p1.y;
        if (std::fabs(det) < 1e-6f) continue;
        // How u changes across x and down y on screen.
        const float dudx = (t1.x * p2.y - t2.x * p1.y) / det;
        const float dudy = (t2.x * p1.x - t1.x * p2.x) / det;
        if (std::fabs(dudy) > std::fabs(dudx)) return true;
    }
    return false;
}

void SdlRenderBackend::flush() {
    if (indices_.empty()) {
        verts_.clear();
        return;
    }
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
    else
        SDL_SetRenderDrawBlendMode(draw_, batchBlend_);
    SDL_RenderGeometry(draw_, batchTexture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    queued_ = true;
    ++drawCalls_;
    verts_.clear();
    indices_.clear();
}

void SdlRenderBackend::sync() {
    // Our own pixel work must see everything SDL was asked to draw before it.
    flush();
    if (queued_) SDL_RenderFlush(draw_);
    queued_ = false;
}

// --- clips --------------------------------------------------------------------

void SdlRenderBackend::pushClip(const SDL_Rect& r) {
    flush();
    scissors_.push_back(r);
    applyClip();
}

void SdlRenderBackend::popClip() {
    flush();
    if (!scissors_.empty()) scissors_.pop_back();
    applyClip();
}

SDL_Rect SdlRenderBackend::currentClip() const {
    const SDL_Rect extent{0, 0, canvasW_, canvasH_};
    return scissors_.empty() ? extent : intersect(scissors_.back(), extent);
}

bool SdlRenderBackend::clipIsEmpty() const { return isEmpty(currentClip()); }

void SdlRenderBackend::applyClip() {
    // SDL takes an empty clip for none at all, so nothing is drawn while the
    // clip is empty (every draw checks) and SDL's clip is left as it was.
    const SDL_Rect c = currentClip();
    if (!isEmpty(c)) SDL_RenderSetClipRect(draw_, &c);
}

SDL_Rect SdlRenderBackend::bounds(std::size_t from, std::size_t to) const {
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
    if (x1 < x0 || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return {0, 0, 0, 0};
    const int ix0 = toPixel(std::floor(x0)), iy0 = toPixel(std::floor(y0));
    const int ix1 = toPixel(std::ceil(x1)), iy1 = toPixel(std::ceil(y1));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

}  // namespace eng
