#include "engine/sdl/SdlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/sdl/SdlTextureStore.h"

namespace eng {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
const Color4B kSilhouette{0, 0, 0, 255};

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

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(std::make_unique<SdlTextureStore>(renderer)) {}

SdlRenderBackend::~SdlRenderBackend() {
    textures_.reset();
    for (auto& depth : layers_)
        for (SDL_Texture* t : depth)
            if (t) SDL_DestroyTexture(t);
    if (canvas_) SDL_DestroyTexture(canvas_);
}

bool SdlRenderBackend::drawFrame(const Renderer& commands, const Size& designSize, float scaleX, float scaleY,
                                 Color4B background) {
    const int w = std::max(1, static_cast<int>(std::lround(designSize.width * scaleX)));
    const int h = std::max(1, static_cast<int>(std::lround(designSize.height * scaleY)));
    if (!canvas_ || w != canvasW_ || h != canvasH_) {
        if (canvas_) SDL_DestroyTexture(canvas_);
        for (auto& depth : layers_)
            for (SDL_Texture* t : depth)
                if (t) SDL_DestroyTexture(t);
        layers_.clear();
        canvas_ = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!canvas_) {
            canvasW_ = canvasH_ = 0;
            return false;
        }
        canvasW_ = w;
        canvasH_ = h;
    }
    designH_ = designSize.height;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    drawCalls_ = 0;

    cmds_ = commands.sorted();
    // Pair every stencil's begin with its apply and end; strays are ignored,
    // and a stencil left open ends with the frame.
    spans_.assign(cmds_.size(), Span{kNone, kNone});
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < cmds_.size(); ++i) {
        switch (cmds_[i]->type) {
            case RenderCommand::Type::BeginStencil: open.push_back(i); break;
            case RenderCommand::Type::ApplyStencil:
                if (!open.empty() && spans_[open.back()].apply == kNone) spans_[open.back()].apply = i;
                break;
            case RenderCommand::Type::EndStencil:
                if (!open.empty()) {
                    Span& s = spans_[open.back()];
                    if (s.apply == kNone) s.apply = i;
                    s.end = i;
                    open.pop_back();
                }
                break;
            default: break;
        }
    }
    for (std::size_t b : open) {
        if (spans_[b].apply == kNone) spans_[b].apply = cmds_.size();
        spans_[b].end = cmds_.size();
    }

    targets_.clear();
    scissors_.clear();
    SDL_SetRenderTarget(renderer_, canvas_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
    SDL_RenderClear(renderer_);
    targets_.push_back({canvas_, 0, 0, w, h});
    applyClip();
    drawRange(0, cmds_.size());
    flush();
    targets_.clear();
    SDL_SetRenderTarget(renderer_, nullptr);
    cmds_.clear();
    return true;
}

void SdlRenderBackend::present(const SDL_Rect& viewport, Color4B bars) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, bars.a);
    SDL_RenderClear(renderer_);
    if (!canvas_) return;
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, canvas_, nullptr, &viewport);
}

bool SdlRenderBackend::readCanvas(std::vector<std::uint8_t>* rgba, int* width, int* height) {
    if (!canvas_) return false;
    rgba->assign(static_cast<std::size_t>(canvasW_) * canvasH_ * 4, 0);
    SDL_SetRenderTarget(renderer_, canvas_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), canvasW_ * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) return false;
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
                flush();
                const SDL_FPoint a = toCanvas({c.rect.getMinX(), c.rect.getMaxY()});
                const SDL_FPoint b = toCanvas({c.rect.getMaxX(), c.rect.getMinY()});
                const int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
                const int x1 = static_cast<int>(std::lround(b.x)), y1 = static_cast<int>(std::lround(b.y));
                SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
                scissors_.push_back(intersect(r, currentClip()));
                applyClip();
                break;
            }
            case RenderCommand::Type::PopScissor:
                flush();
                // A pop without its push (in this range) is ignored.
                if (scissors_.size() > scissorBase) scissors_.pop_back();
                applyClip();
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
        region = intersect(region, intersect(bounds(childFrom, s.end), clip));
        if (isEmpty(region)) {  // the mask covers none of the children
            drawRange(childFrom, s.end);
            return;
        }
    } else if (isEmpty(region)) {
        return;  // nothing can show through an empty mask
    }

    // Each level of nesting has its own pair of textures.
    const std::size_t depth = stencilDepth_;
    struct DepthGuard {
        std::size_t& d;
        ~DepthGuard() { --d; }
    } guard{++stencilDepth_};
    SDL_Texture* maskTex = layerTexture(depth, 0);
    SDL_Texture* copyTex = c.inverted ? nullptr : layerTexture(depth, 1);
    if (!maskTex || (!c.inverted && !copyTex)) {  // no render targets: draw unclipped
        drawRange(childFrom, s.end);
        return;
    }
    const Target parent = targets_.back();
    const Target mask{maskTex, region.x, region.y, region.w, region.h};
    const SDL_Rect local{0, 0, region.w, region.h};
    const SDL_Rect inParent{region.x - parent.ox, region.y - parent.oy, region.w, region.h};

    // The mask as a silhouette in alpha.
    pushTarget(mask);
    fillClear(mask, {0, 0, 0, 0});
    drawMask(begin + 1, s.apply, c.alphaThreshold);
    flush();

    if (c.inverted) {
        // Keep what lies under the mask: its colour joins the silhouette.
        SDL_SetTextureBlendMode(parent.texture, SDL_BLENDMODE_ADD);
        SDL_RenderCopy(renderer_, parent.texture, &inParent, &local);
        popTarget();
        drawRange(childFrom, s.end);
        flush();
        SDL_SetTextureBlendMode(maskTex, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, maskTex, &local, &inParent);
        return;
    }
    popTarget();
    // The children draw on a copy of the area ...
    const Target copy{copyTex, region.x, region.y, region.w, region.h};
    pushTarget(copy);
    SDL_SetTextureBlendMode(parent.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, parent.texture, &inParent, &local);
    drawRange(childFrom, s.end);
    flush();
    popTarget();
    // ... whose colour joins the silhouette, laid over the original.
    pushTarget(mask);
    SDL_SetTextureBlendMode(copyTex, SDL_BLENDMODE_ADD);
    SDL_RenderCopy(renderer_, copyTex, &local, &local);
    popTarget();
    SDL_SetTextureBlendMode(maskTex, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, maskTex, &local, &inParent);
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
    if (!tex && appendGradientBands(blend, cmd)) return;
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

bool SdlRenderBackend::appendGradientBands(SDL_BlendMode blend, const RenderCommand& cmd) {
    // An upright rectangle of one colour (a colour layer), or whose colour
    // changes along one side only (a gradient layer, drawn as bands of one
    // colour two pixels wide): filled as rectangles. The software renderer
    // would otherwise shade each pixel of it as a triangle, many times slower.
    if (cmd.vertices.size() != 4 || cmd.grey) return false;
    const std::vector<std::uint16_t> quad = {0, 1, 2, 2, 1, 3};
    if (cmd.indices != quad) return false;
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
    const Target& t = targets_.back();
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
        // Filled as rectangles straight away: the software renderer's
        // triangle path would shade every pixel.
        const SDL_FPoint q0 = toCanvas(p0), q1 = toCanvas(p1);
        const SDL_FRect r{std::min(q0.x, q1.x) - static_cast<float>(t.ox), std::min(q0.y, q1.y) - static_cast<float>(t.oy),
                          std::fabs(q1.x - q0.x), std::fabs(q1.y - q0.y)};
        SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 && blend == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : blend);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &r);
    }
    ++drawCalls_;
    return true;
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
    if (tex) append(tex, SDL_BLENDMODE_BLEND, cmd, &kSilhouette);
}

void SdlRenderBackend::append(SDL_Texture* texture, SDL_BlendMode blend, const RenderCommand& cmd,
                              const Color4B* forced) {
    const std::size_t n = cmd.vertices.size();
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) return;
    for (std::uint16_t ix : cmd.indices)
        if (ix >= n) return;  // a broken command draws nothing rather than reading astray
    if (cmd.indices.empty() && n % 3 != 0) return;
    if (!texture && !forced) blend = plainIfOpaque(blend, cmd);
    if (texture != batchTexture_ || blend != batchBlend_) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    const Target& t = targets_.back();
    const int base = static_cast<int>(verts_.size());
    for (const Vertex& v : cmd.vertices) {
        SDL_FPoint p = toCanvas(v.position);
        p.x -= static_cast<float>(t.ox);
        p.y -= static_cast<float>(t.oy);
        Color4B col = forced ? *forced : v.color;
        if (cmd.grey && !forced) col.r = col.g = col.b = greyOf(col);
        verts_.push_back({p, SDL_Color{col.r, col.g, col.b, col.a}, SDL_FPoint{v.uv.x, v.uv.y}});
    }
    const std::size_t count = cmd.indices.empty() ? n : cmd.indices.size();
    auto index = [&](std::size_t k) {
        return base + (cmd.indices.empty() ? static_cast<int>(k) : static_cast<int>(cmd.indices[k]));
    };
    if (!texture || !hasQuarterTurnedPicture(cmd)) {
        for (std::size_t k = 0; k < count; ++k) indices_.push_back(index(k));
        return;
    }
    // SDL's software renderer copies two triangles that make an upright
    // rectangle as a plain rectangle, which loses a quarter turn of the
    // picture (frames stored rotated in a sheet). Split every triangle round
    // its centre so that no two of them make such a rectangle.
    for (std::size_t k = 0; k + 2 < count; k += 3) {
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

bool SdlRenderBackend::hasQuarterTurnedPicture(const RenderCommand& cmd) {
    const std::size_t count = cmd.indices.empty() ? cmd.vertices.size() : cmd.indices.size();
    auto vert = [&](std::size_t k) -> const Vertex& {
        return cmd.vertices[cmd.indices.empty() ? k : cmd.indices[k]];
    };
    for (std::size_t k = 0; k + 2 < count; k += 3) {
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
        SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
    SDL_RenderGeometry(renderer_, batchTexture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++drawCalls_;
    verts_.clear();
    indices_.clear();
}

// --- targets and clips --------------------------------------------------------

void SdlRenderBackend::pushTarget(const Target& t) {
    flush();
    targets_.push_back(t);
    SDL_SetRenderTarget(renderer_, t.texture);
    applyClip();
}

void SdlRenderBackend::popTarget() {
    flush();
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, targets_.back().texture);
    applyClip();
}

SDL_Rect SdlRenderBackend::currentClip() const {
    const Target& t = targets_.back();
    const SDL_Rect extent{t.ox, t.oy, t.w, t.h};
    return scissors_.empty() ? extent : intersect(scissors_.back(), extent);
}

bool SdlRenderBackend::clipIsEmpty() const { return isEmpty(currentClip()); }

void SdlRenderBackend::applyClip() {
    // Switching targets drops SDL's clip, so it is set again every time.
    const Target& t = targets_.back();
    SDL_Rect c = currentClip();
    if (isEmpty(c)) return;  // nothing is drawn while the clip is empty
    c.x -= t.ox;
    c.y -= t.oy;
    SDL_RenderSetClipRect(renderer_, &c);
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
    // Kept within a range where int arithmetic cannot overflow.
    const float lim = 1 << 24;
    const int ix0 = static_cast<int>(std::floor(std::clamp(x0, -lim, lim)));
    const int iy0 = static_cast<int>(std::floor(std::clamp(y0, -lim, lim)));
    const int ix1 = static_cast<int>(std::ceil(std::clamp(x1, -lim, lim)));
    const int iy1 = static_cast<int>(std::ceil(std::clamp(y1, -lim, lim)));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

SDL_Texture* SdlRenderBackend::layerTexture(std::size_t depth, int which) {
    if (layers_.size() <= depth) layers_.resize(depth + 1, std::vector<SDL_Texture*>(2, nullptr));
    SDL_Texture*& t = layers_[depth][static_cast<std::size_t>(which)];
    if (!t) t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, canvasW_, canvasH_);
    return t;
}

void SdlRenderBackend::fillClear(const Target& t, Color4B c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect r{0, 0, t.w, t.h};
    SDL_RenderFillRect(renderer_, &r);
}

}  // namespace eng
