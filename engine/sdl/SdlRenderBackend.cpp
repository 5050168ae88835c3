#include "engine/sdl/SdlRenderBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/media/Texture2D.h"
#include "engine/sdl/BandPool.h"
#include "engine/sdl/CanvasScaler.h"
#include "engine/sdl/SdlTextureStore.h"

namespace eng {

struct CanvasView {  // the canvas's ARGB pixels and the clip in force
    std::uint32_t* px;
    int stride;  // pixels per row
    SDL_Rect clip;
};

namespace {

// Rows of a band of deferred pixel work: a thread's share at a time.
constexpr int kBandRows = 64;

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

// Blends one texel (RGBA) over a canvas pixel (ARGB) as SDL lays a
// picture: by the texel's alpha, each channel rounded down.
inline void blendTexel(std::uint32_t* out, const std::uint8_t* t) {
    const std::uint32_t a = t[3];
    if (a == 0) return;
    const std::uint32_t src = (static_cast<std::uint32_t>(t[0]) << 16) | (static_cast<std::uint32_t>(t[1]) << 8) | t[2];
    if (a == 255) {
        *out = 0xff000000u | src;
        return;
    }
    const std::uint32_t d = *out, inv = 255 - a;
    const std::uint32_t rb = div255Lanes((src & 0x00ff00ffu) * a + (d & 0x00ff00ffu) * inv);
    const std::uint32_t g = div255Lanes(((src >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * inv);
    const std::uint32_t da = a + div255Lanes((d >> 24) * inv);
    *out = (da << 24) | rb | (g << 8);
}

// The same for a texel tinted by m (each channel times m's, as SDL modulates).
inline void blendTexel(std::uint32_t* out, const std::uint8_t* t, Color4B m) {
    if (t[3] == 0) return;  // most of a line of text
    const std::uint8_t mt[4] = {static_cast<std::uint8_t>(t[0] * m.r / 255), static_cast<std::uint8_t>(t[1] * m.g / 255),
                                static_cast<std::uint8_t>(t[2] * m.b / 255), static_cast<std::uint8_t>(t[3] * m.a / 255)};
    blendTexel(out, mt);
}

#if defined(__SSE2__)
// A tint spread over the 16-bit lanes of two texels, with the constants of
// the four-at-a-time blend.
struct TintLanes {
    explicit TintLanes(Color4B m)
        : mul(_mm_setr_epi16(m.r, m.g, m.b, m.a, m.r, m.g, m.b, m.a)),
          one(_mm_set1_epi16(1)),
          full(_mm_set1_epi16(255)),
          alphaLane(_mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1)) {}
    __m128i mul, one, full, alphaLane;
};

// Four texels tinted and blended over four canvas pixels with exactly the
// arithmetic of blendTexel(out, t, m): the tinted texel is t * m / 255, each
// colour becomes (src * a + dst * (255 - a)) / 255 and the alpha
// (255 * a + dst * (255 - a)) / 255, every quotient rounded down; all of
// it fits 16-bit lanes.
inline void blendTinted4(std::uint32_t* out, const std::uint8_t* t, const TintLanes& k) {
    const __m128i zero = _mm_setzero_si128();
    auto div255 = [&](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, k.one), _mm_srli_epi16(x, 8)), 8);
    };
    auto two = [&](__m128i texels, __m128i pixels) {
        __m128i s = div255(_mm_mullo_epi16(texels, k.mul));
        // R,G,B,A lanes into the canvas's B,G,R,A.
        s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i inv = _mm_sub_epi16(k.full, a);
        s = _mm_or_si128(_mm_andnot_si128(k.alphaLane, s), _mm_and_si128(k.alphaLane, k.full));
        return div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(pixels, inv)));
    };
    const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i lo = two(_mm_unpacklo_epi8(tv, zero), _mm_unpacklo_epi8(dv, zero));
    const __m128i hi = two(_mm_unpackhi_epi8(tv, zero), _mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}
#endif

struct PictureView {  // a texture's RGBA rows
    const std::uint8_t* rgba;
    int w, h;
};

// Where a row's centre line crosses the edge a-b, computed the same way
// whichever way round the edge is given, so that two triangles sharing it
// split its pixels between them exactly.
inline float crossingAt(SDL_FPoint a, SDL_FPoint b, float y) {
    if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
    return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// Lays a textured triangle over the canvas as SDL's software renderer
// would: its corners are taken to whole pixels, every pixel whose centre
// lies inside (left and top edges in, right and bottom out) takes the texel
// under it, blended by its alpha. (Checked against SDL's own drawing.)
void blendTriangle(const CanvasView& canvas, const PictureView& pic, const std::array<SDL_FPoint, 3>& p,
                   const std::array<Vec2, 3>& uv, Color4B tint) {
    const bool tinted = tint != kUntinted;
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::fabs(area) < 1e-6f) return;
    // Texel coordinates change by these per pixel across and down.
    auto grad = [&](float a0, float a1, float a2, float* ddx, float* ddy) {
        *ddx = ((a1 - a0) * (p[2].y - p[0].y) - (a2 - a0) * (p[1].y - p[0].y)) / area;
        *ddy = ((a2 - a0) * (p[1].x - p[0].x) - (a1 - a0) * (p[2].x - p[0].x)) / area;
    };
    // As SDL maps them: 0..1 spans the first to the last texel's corner.
    const float w = static_cast<float>(pic.w - 1), h = static_cast<float>(pic.h - 1);
    float dudx, dudy, dvdx, dvdy;
    grad(uv[0].x * w, uv[1].x * w, uv[2].x * w, &dudx, &dudy);
    grad(uv[0].y * h, uv[1].y * h, uv[2].y * h, &dvdx, &dvdy);
    const float ymin = std::min({p[0].y, p[1].y, p[2].y}), ymax = std::max({p[0].y, p[1].y, p[2].y});
    const int y0 = std::max(canvas.clip.y, static_cast<int>(std::ceil(ymin - 0.5f)));
    const int y1 = std::min(canvas.clip.y + canvas.clip.h, static_cast<int>(std::ceil(ymax - 0.5f)));
    const int cx0 = canvas.clip.x, cx1 = canvas.clip.x + canvas.clip.w;
    for (int y = y0; y < y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float xl = std::numeric_limits<float>::max(), xr = std::numeric_limits<float>::lowest();
        for (int e = 0; e < 3; ++e) {
            const SDL_FPoint a = p[static_cast<std::size_t>(e)], c = p[static_cast<std::size_t>((e + 1) % 3)];
            if (a.y == c.y || yc < std::min(a.y, c.y) || yc > std::max(a.y, c.y)) continue;
            const float x = crossingAt(a, c, yc);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (xr <= xl) continue;
        const int x0 = std::max(cx0, static_cast<int>(std::ceil(xl - 0.5f)));
        const int x1 = std::min(cx1, static_cast<int>(std::ceil(xr - 0.5f)));
        if (x1 <= x0) continue;
        const float fx = static_cast<float>(x0) + 0.5f - p[0].x, fy = yc - p[0].y;
        float u = uv[0].x * w + dudx * fx + dudy * fy;
        float v = uv[0].y * h + dvdx * fx + dvdy * fy;
        std::uint32_t* out = canvas.px + static_cast<std::ptrdiff_t>(y) * canvas.stride;
        for (int x = x0; x < x1; ++x, u += dudx, v += dvdx) {
            // (A cast rounds toward zero, which differs from rounding down
            // only below 0, where the clamp takes either to texel 0.)
            const int tx = std::clamp(static_cast<int>(u), 0, pic.w - 1);
            const int ty = std::clamp(static_cast<int>(v), 0, pic.h - 1);
            const std::uint8_t* t = pic.rgba + (static_cast<std::size_t>(ty) * pic.w + tx) * 4;
            if (tinted)
                blendTexel(out + x, t, tint);
            else
                blendTexel(out + x, t);
        }
    }
}

// An upright picture quad shown texel for pixel: where it goes on the canvas
// and which texel lands on its top left pixel.
struct PlainCopy {
    bool ok = false;
    SDL_Rect dst{0, 0, 0, 0};
    int tx = 0, ty = 0;
};

PlainCopy plainCopyOf(const SDL_FPoint (&p)[4], const Vertex* v, int tw, int th) {
    PlainCopy c;
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
    float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
    for (const SDL_FPoint& q : p) {
        if (!whole(q.x) || !whole(q.y)) return c;
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    // The corner at the top left and its neighbours along x and y.
    int tl = -1, tr = -1, bl = -1;
    for (int k = 0; k < 4; ++k) {
        const bool left = std::fabs(p[k].x - x0) < 1e-3f, right = std::fabs(p[k].x - x1) < 1e-3f;
        const bool top = std::fabs(p[k].y - y0) < 1e-3f, bottom = std::fabs(p[k].y - y1) < 1e-3f;
        if (!(left || right) || !(top || bottom)) return c;  // not an upright rectangle
        if (left && top) tl = k;
        if (right && top) tr = k;
        if (left && bottom) bl = k;
    }
    const float w = x1 - x0, h = y1 - y0;
    if (tl < 0 || tr < 0 || bl < 0 || w < 1 || h < 1) return c;
    const float tw0 = static_cast<float>(tw), th0 = static_cast<float>(th);
    const float u0 = v[tl].uv.x * tw0, v0 = v[tl].uv.y * th0;
    // One texel a pixel, not turned or mirrored.
    if (std::fabs(v[tr].uv.x * tw0 - u0 - w) > 1e-2f || std::fabs(v[tr].uv.y * th0 - v0) > 1e-2f ||
        std::fabs(v[bl].uv.y * th0 - v0 - h) > 1e-2f || std::fabs(v[bl].uv.x * tw0 - u0) > 1e-2f || !whole(u0) ||
        !whole(v0))
        return c;
    c.tx = static_cast<int>(std::lround(u0));
    c.ty = static_cast<int>(std::lround(v0));
    c.dst = {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(w)),
             static_cast<int>(std::lround(h))};
    c.ok = c.tx >= 0 && c.ty >= 0 && c.tx + c.dst.w <= tw && c.ty + c.dst.h <= th;
    return c;
}

// An upright picture quad scaled but neither turned nor mirrored: the
// texels it shows and the pixels they are smoothly scaled to.
struct Stretch {
    bool ok = false;
    SDL_Rect src{0, 0, 0, 0}, dst{0, 0, 0, 0};
};

Stretch stretchOf(const SDL_FPoint (&p)[4], const Vertex* v, int tw, int th) {
    Stretch s;
    float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
    for (const SDL_FPoint& q : p)
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    int tl = -1, tr = -1, bl = -1;
    for (int k = 0; k < 4; ++k) {
        const bool left = p[k].x == x0, right = p[k].x == x1, top = p[k].y == y0, bottom = p[k].y == y1;
        if (!(left || right) || !(top || bottom)) return s;
        if (left && top) tl = k;
        if (right && top) tr = k;
        if (left && bottom) bl = k;
    }
    if (tl < 0 || tr < 0 || bl < 0) return s;
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    const float u0 = v[tl].uv.x * fw, v0 = v[tl].uv.y * fh, u1 = v[tr].uv.x * fw, v1 = v[bl].uv.y * fh;
    if (std::fabs(v[tr].uv.y * fh - v0) > 1e-2f || std::fabs(v[bl].uv.x * fw - u0) > 1e-2f || u1 <= u0 || v1 <= v0)
        return s;
    s.src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
             static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    // The pixels whose centres the quad covers. (SDL cuts the corner and the
    // size to whole pixels apart, which leaves a column or row uncovered
    // between pictures laid edge to edge at a fraction of a pixel: the light
    // seams through a scaled board.) Neighbours sharing an edge share its
    // rounding, so they meet exactly.
    auto edge = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
    const int left = edge(x0), top = edge(y0);
    s.dst = {left, top, std::max(1, edge(x1) - left), std::max(1, edge(y1) - top)};
    s.ok = s.src.w >= 1 && s.src.h >= 1 && s.src.x >= 0 && s.src.y >= 0 && s.src.x + s.src.w <= tw &&
           s.src.y + s.src.h <= th;
    return s;
}

void blendCopy(const CanvasView& canvas, const PictureView& pic, const PlainCopy& c, Color4B tint) {
    const SDL_Rect r = intersect(c.dst, canvas.clip);
#if defined(__SSE2__)
    const TintLanes tinted(tint);
#endif
    for (int y = r.y; y < r.y + r.h; ++y) {
        const std::uint8_t* t =
            pic.rgba + (static_cast<std::size_t>(c.ty + y - c.dst.y) * pic.w + (c.tx + r.x - c.dst.x)) * 4;
        std::uint32_t* out = canvas.px + static_cast<std::ptrdiff_t>(y) * canvas.stride + r.x;
        if (tint != kUntinted) {
            int x = 0;
#if defined(__SSE2__)
            for (; x + 4 <= r.w; x += 4, t += 16) blendTinted4(out + x, t, tinted);
#endif
            for (; x < r.w; ++x, t += 4) blendTexel(out + x, t, tint);
            continue;
        }
        int x = 0;
#if defined(__SSE2__)
        // Four texels at a time where all four are opaque (copied, red and
        // blue swapped into the canvas's order) or all clear (skipped); the
        // rest one by one.
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
        const TintLanes untinted(kUntinted);
        const __m128i green = _mm_set1_epi32(0x0000ff00), low = _mm_set1_epi32(0xff);
        for (; x + 4 <= r.w; x += 4, t += 16) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha));
            if (opaque == 0xffff) {
                const __m128i argb = _mm_or_si128(
                    _mm_or_si128(_mm_and_si128(s, _mm_or_si128(alpha, green)), _mm_and_si128(_mm_srli_epi32(s, 16), low)),
                    _mm_slli_epi32(_mm_and_si128(s, low), 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), argb);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), _mm_setzero_si128())) == 0xffff) continue;
            // Mixed: the tinted blend under a white tint is this blend exactly
            // (t * 255 / 255 is t), four at a time.
            blendTinted4(out + x, t, untinted);
        }
#endif
        for (; x < r.w; ++x, t += 4) blendTexel(out + x, t);
    }
}

// SDL's software renderer copies an upright rectangle of two triangles as a
// (smoothly scaled) picture, but only when its corners line up exactly; a
// rounding error in a bone's transform would send the same quad through the
// triangle rasteriser instead, which neither smooths nor hurries. Corners
// that line up to a thousandth of a pixel are made to line up exactly.
void snapUpright(SDL_Vertex* v) {
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    // Both go to the nearest 1/1024 of a pixel when that is as near (exact
    // layouts come back exact), else to the first.
    auto snap = [&](float& a, float& b) {
        if (a == b || !near(a, b)) return;
        const float grid = std::round(a * 1024) / 1024;
        const float to = near(grid, a) && near(grid, b) ? grid : a;
        a = b = to;
    };
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            snap(v[i].position.x, v[j].position.x);
            snap(v[i].position.y, v[j].position.y);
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
    if (draw_) SDL_DestroyRenderer(draw_);
    draw_ = nullptr;
    pending_.clear();
    for (SDL_Surface* st : stretches_)
        if (st) SDL_FreeSurface(st);
    stretches_.clear();
    stretchesUsed_ = 0;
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
    if (maxScale_ > 0 && std::max(scaleX, scaleY) > maxScale_) {
        const float k = maxScale_ / std::max(scaleX, scaleY);
        scaleX *= k;
        scaleY *= k;
    }
    const int w = std::max(1, static_cast<int>(std::lround(designSize.width * scaleX)));
    const int h = std::max(1, static_cast<int>(std::lround(designSize.height * scaleY)));
    if ((!canvas_ || w != canvasW_ || h != canvasH_) && !makeCanvas(w, h)) return false;
    designH_ = designSize.height;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    drawCalls_ = 0;

    cmds_ = commands.sorted();
    pairStencils(cmds_, spans_, open_);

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

bool SdlRenderBackend::presentInto(SDL_Surface* surface, const SDL_Rect& viewport, Color4B bars) {
    if (!canvas_ || surface->format->format != kFormat || SDL_MUSTLOCK(surface)) return false;
    if (viewport.x < 0 || viewport.y < 0 || viewport.w <= 0 || viewport.h <= 0 ||
        viewport.x + viewport.w > surface->w || viewport.y + viewport.h > surface->h)
        return false;
    sync();
    const bool scaled = viewport.w != canvasW_ || viewport.h != canvasH_;
    if (scaled) scaler_.prepare(canvasW_, canvasH_, viewport.w, viewport.h);
    const std::uint32_t bar = 0xff000000u | (static_cast<std::uint32_t>(bars.r) << 16) |
                              (static_cast<std::uint32_t>(bars.g) << 8) | bars.b;
    const auto* src = static_cast<const std::uint32_t*>(canvas_->pixels);
    auto* base = static_cast<std::uint32_t*>(surface->pixels);
    const int srcStride = canvas_->pitch / 4, dstStride = surface->pitch / 4;
    pool().run(surface->h, kBandRows, [&](int y0, int y1) {
        // Bars above and below, then the viewport's rows with bars beside.
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* row = base + static_cast<std::ptrdiff_t>(y) * dstStride;
            if (y < viewport.y || y >= viewport.y + viewport.h) {
                std::fill_n(row, surface->w, bar);
                continue;
            }
            std::fill_n(row, viewport.x, bar);
            std::fill_n(row + viewport.x + viewport.w, surface->w - viewport.x - viewport.w, bar);
            if (!scaled)
                std::copy_n(src + static_cast<std::ptrdiff_t>(y - viewport.y) * srcStride, viewport.w, row + viewport.x);
        }
        if (scaled) {
            const int v0 = std::max(y0, viewport.y) - viewport.y, v1 = std::min(y1, viewport.y + viewport.h) - viewport.y;
            if (v1 > v0)
                scaler_.scaleRows(src, srcStride, base + static_cast<std::ptrdiff_t>(viewport.y) * dstStride + viewport.x,
                                  dstStride, v0, v1);
        }
    });
    return true;
}

void SdlRenderBackend::present(const SDL_Rect& viewport, Color4B bars) {
    if (displaySurface_ && presentInto(displaySurface_, viewport, bars)) return;
    SDL_SetRenderTarget(display_, nullptr);
    SDL_RenderSetClipRect(display_, nullptr);
    SDL_SetRenderDrawBlendMode(display_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(display_, bars.r, bars.g, bars.b, bars.a);
    if (!canvas_ || isEmpty(viewport)) {
        SDL_RenderClear(display_);
        return;
    }
    // Only the bars are cleared: the canvas covers the rest.
    int fw = 0, fh = 0;
    SDL_GetRendererOutputSize(display_, &fw, &fh);
    const SDL_Rect barRects[4] = {{0, 0, fw, viewport.y},
                                  {0, viewport.y + viewport.h, fw, fh - viewport.y - viewport.h},
                                  {0, viewport.y, viewport.x, viewport.h},
                                  {viewport.x + viewport.w, viewport.y, fw - viewport.x - viewport.w, viewport.h}};
    for (const SDL_Rect& b : barRects)
        if (!isEmpty(b)) SDL_RenderFillRect(display_, &b);
    sync();
    // A canvas kept smaller than the viewport is scaled on the way: by the
    // display where it has a GPU, here on the pool's threads where SDL would
    // do it in software on one.
    SDL_RendererInfo info{};
    const bool accelerated = SDL_GetRendererInfo(display_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    const bool scaleHere = !accelerated && (viewport.w != canvasW_ || viewport.h != canvasH_);
    const int tw = scaleHere ? viewport.w : canvasW_, th = scaleHere ? viewport.h : canvasH_;
    int qw = 0, qh = 0;
    if (shown_ && (SDL_QueryTexture(shown_, nullptr, nullptr, &qw, &qh) != 0 || qw != tw || qh != th)) {
        SDL_DestroyTexture(shown_);
        shown_ = nullptr;
    }
    if (!shown_) {
        shown_ = SDL_CreateTexture(display_, kFormat, SDL_TEXTUREACCESS_STREAMING, tw, th);
        if (!shown_) return;
        SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(shown_, SDL_ScaleModeLinear);
    }
    if (scaleHere) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(shown_, nullptr, &pixels, &pitch) != 0) return;
        scaler_.prepare(canvasW_, canvasH_, tw, th);
        const auto* src = static_cast<const std::uint32_t*>(canvas_->pixels);
        auto* dst = static_cast<std::uint32_t*>(pixels);
        const int srcStride = canvas_->pitch / 4, dstStride = pitch / 4;
        pool().run(th, kBandRows, [&](int y0, int y1) { scaler_.scaleRows(src, srcStride, dst, dstStride, y0, y1); });
        SDL_UnlockTexture(shown_);
    } else if (SDL_UpdateTexture(shown_, nullptr, canvas_->pixels, canvas_->pitch) != 0) {
        return;
    }
    SDL_RenderCopy(display_, shown_, nullptr, &viewport);
}

BandPool& SdlRenderBackend::pool() {
    if (!bands_) bands_ = std::make_unique<BandPool>(threads_ > 0 ? threads_ : BandPool::defaultThreads());
    return *bands_;
}

void SdlRenderBackend::setThreads(int threads) {
    sync();
    threads_ = std::max(0, threads);
    bands_.reset();
}

std::string SdlRenderBackend::describe() const {
    char what[128];
    const int threads = bands_ ? bands_->getThreads() : (threads_ > 0 ? threads_ : BandPool::defaultThreads());
    if (maxScale_ > 0)
        std::snprintf(what, sizeof what, "software canvas on %d threads, at most %g pixels a unit, scaled when shown",
                      threads, static_cast<double>(maxScale_));
    else
        std::snprintf(what, sizeof what, "software canvas on %d threads at the window's size", threads);
    return what;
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
                sync();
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
    const StencilSpan s = spans_[begin];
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
    const SDL_BlendMode blend = cmd.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (!cmd.texture && fillUprightRect(blend, cmd)) return;
    // A picture is uploaded to SDL only when SDL is to draw it (most are
    // laid on the canvas here), which spares the first frames the uploads.
    append(nullptr, blend, cmd, nullptr);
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
        flush();
        settle();
        SDL_SetRenderDrawBlendMode(draw_, blend);
        SDL_SetRenderDrawColor(draw_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(draw_, &r);
        queued_ = true;
        return;
    }
    if (c.a == 0) return;
    if (c.a == 255) {
        fillSolid(r, c);
        return;
    }
    defer(r, [r, c](const CanvasView& canvas) {
        const SDL_Rect part = intersect(r, canvas.clip);
        for (int y = part.y; y < part.y + part.h; ++y)
            blendRow(canvas.px + static_cast<std::ptrdiff_t>(y) * canvas.stride + part.x, part.w, c);
    });
}

void SdlRenderBackend::fillSolid(const SDL_Rect& r, Color4B c) {
    const std::uint32_t argb = 0xff000000u | (static_cast<std::uint32_t>(c.r) << 16) |
                               (static_cast<std::uint32_t>(c.g) << 8) | c.b;
    // An opaque fill of the whole canvas hides all the pixel work before it
    // (the clear under a full-screen layer, say): that work is dropped.
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= canvasW_ && r.y + r.h >= canvasH_) {
        flush();
        pending_.clear();
    }
    defer(r, [r, argb](const CanvasView& canvas) {
        const SDL_Rect part = intersect(r, canvas.clip);
        for (int y = part.y; y < part.y + part.h; ++y)
            std::fill_n(canvas.px + static_cast<std::ptrdiff_t>(y) * canvas.stride + part.x, part.w, argb);
    });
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
    if (!forced && std::all_of(cmd.vertices.begin(), cmd.vertices.end(), [](const Vertex& v) { return v.color.a == 0; }))
        return;  // wholly clear (a fade at its start): blending or adding it changes nothing
    // No texture given for the command's own picture: it is uploaded when needed.
    const bool picture = texture || (cmd.texture && !forced);
    auto upload = [&] {
        if (!texture && picture) texture = textures_->get(*cmd.texture, cmd.grey);
        return texture != nullptr;
    };
    if (!picture && !forced) blend = plainIfOpaque(blend, cmd);
    const std::size_t count = cmd.indices.empty() ? n : cmd.indices.size();
    if (!picture || blend != SDL_BLENDMODE_BLEND || count % 6 != 0 || cmd.indices.empty()) {
        if (picture && !upload()) return;
        appendVertices(texture, blend, cmd, forced, 0, count);
        return;
    }
    // Quads one by one: the turned ones are rasterised here, the rest join
    // the batch.
    for (std::size_t q = 0; q < count; q += 6) {
        if (drawPictureQuad(cmd, forced, q)) continue;
        if (!upload()) return;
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
    if (count == 6 && vTo - vFrom == 4) snapUpright(&verts_[verts_.size() - 4]);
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

bool SdlRenderBackend::drawPictureQuad(const RenderCommand& cmd, const Color4B* forced, std::size_t q) {
    // A quad (b, b+1, b+2, b+2, b+1, b+3) of a plain picture, tinted alike at
    // every corner. SDL's software renderer lays a turned or tinted picture
    // pixel by pixel at great cost (a tinted, scaled full-screen picture
    // takes it tens of milliseconds); these are laid on the canvas here, as
    // SDL would lay them. Anything else (mirrored, tinted unevenly, masks,
    // disabled greys) is left to SDL.
    if (forced || cmd.grey || !cmd.texture) return false;
    const Texture2D& tex = *cmd.texture;
    const int tw = tex.getPixelsWide(), th = tex.getPixelsHigh();
    if (tw <= 0 || th <= 0 || tex.getPixels().size() < static_cast<std::size_t>(tw) * th * 4) return false;
    const std::uint16_t* ix = &cmd.indices[q];
    const std::uint16_t b = ix[0];
    if (ix[1] != b + 1 || ix[2] != b + 2 || ix[3] != b + 2 || ix[4] != b + 1 || ix[5] != b + 3) return false;
    const Vertex* v = &cmd.vertices[b];
    const Color4B tint = v[0].color;
    for (int k = 1; k < 4; ++k)
        if (v[k].color != tint) return false;
    if (tint.a == 0) return true;  // wholly clear: nothing to draw
    SDL_FPoint p[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = toCanvas(v[k].position);
        if (!std::isfinite(p[k].x) || !std::isfinite(p[k].y) || std::fabs(p[k].x) > kLimit ||
            std::fabs(p[k].y) > kLimit)
            return false;
    }
    auto upright = [](SDL_FPoint a, SDL_FPoint c) { return std::fabs(a.x - c.x) < 1e-3f || std::fabs(a.y - c.y) < 1e-3f; };
    const bool halfRect = upright(p[0], p[1]) + upright(p[1], p[2]) + upright(p[2], p[0]) >= 2 ||
                          upright(p[2], p[1]) + upright(p[1], p[3]) + upright(p[3], p[2]) >= 2;
    const SDL_Rect clip = currentClip();
    const PictureView picture{tex.getPixels().data(), tw, th};
    if (halfRect) {
        // SDL copies these as rectangles: texel for pixel, or smoothly scaled.
        const PlainCopy copy = plainCopyOf(p, v, tw, th);
        if (copy.ok) {
            if (isEmpty(clip)) return true;
            defer(intersect(copy.dst, clip),
                  [picture, copy, tint](const CanvasView& canvas) { blendCopy(canvas, picture, copy, tint); });
            ++drawCalls_;
            return true;
        }
        SDL_Vertex snapped[4];
        for (int k = 0; k < 4; ++k) snapped[k].position = p[k];
        snapUpright(snapped);
        for (int k = 0; k < 4; ++k) p[k] = snapped[k].position;
        const Stretch st = stretchOf(p, v, tw, th);
        if (!st.ok || static_cast<double>(st.dst.w) * st.dst.h > 4.0 * canvasW_ * canvasH_) return false;
        const SDL_Rect shown = intersect(st.dst, clip);
        if (isEmpty(shown)) return true;
        SDL_Surface* stretched = stretchBuffer(st.dst.w, st.dst.h);
        if (!stretched) return false;
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba), tw, th, 32,
                                                               tw * 4, SDL_PIXELFORMAT_RGBA32);
        if (!from) return false;
        SDL_Rect src = st.src, to{0, 0, st.dst.w, st.dst.h};
        const bool ok = SDL_SoftStretchLinear(from, &src, stretched, &to) == 0;
        SDL_FreeSurface(from);
        if (!ok) return false;
        const PictureView scaled{static_cast<const std::uint8_t*>(stretched->pixels), stretched->pitch / 4,
                                 stretched->h};
        const PlainCopy whole{true, st.dst, 0, 0};
        defer(shown, [scaled, whole, tint](const CanvasView& canvas) { blendCopy(canvas, scaled, whole, tint); });
        ++drawCalls_;
        return true;
    }
    if (isEmpty(clip)) return true;
    std::array<SDL_FPoint, 4> whole;  // SDL rasterises from whole-pixel corners
    for (int k = 0; k < 4; ++k)
        whole[k] = {static_cast<float>(static_cast<int>(p[k].x)), static_cast<float>(static_cast<int>(p[k].y))};
    const std::array<Vec2, 4> uv{v[0].uv, v[1].uv, v[2].uv, v[3].uv};
    defer(clip, [picture, whole, uv, tint](const CanvasView& canvas) {
        blendTriangle(canvas, picture, {whole[0], whole[1], whole[2]}, {uv[0], uv[1], uv[2]}, tint);
        blendTriangle(canvas, picture, {whole[2], whole[1], whole[3]}, {uv[2], uv[1], uv[3]}, tint);
    });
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
    settle();  // the pixel work laid before this batch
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

void SdlRenderBackend::settle() {
    // SDL's queued drawing lands first (it came before the deferred work),
    // then the deferred work runs, band by band on the pool's threads.
    if (queued_) SDL_RenderFlush(draw_);
    queued_ = false;
    if (!pending_.empty()) {
        std::uint32_t* px = static_cast<std::uint32_t*>(canvas_->pixels);
        const int stride = canvas_->pitch / 4;
        auto band = [&](int y0, int y1) {
            const SDL_Rect rows{0, y0, canvasW_, y1 - y0};
            for (const Deferred& d : pending_) {
                const SDL_Rect clip = intersect(d.clip, rows);
                if (!isEmpty(clip)) d.work(CanvasView{px, stride, clip});
            }
        };
        pool().run(canvasH_, kBandRows, band);
        pending_.clear();
    }
    stretchesUsed_ = 0;
}

void SdlRenderBackend::sync() {
    // Our own pixel work must see everything drawn before it.
    flush();
    settle();
}

void SdlRenderBackend::defer(const SDL_Rect& clip, std::function<void(const CanvasView&)> work) {
    if (isEmpty(clip)) return;
    flush();  // the batch before it goes to SDL first
    pending_.push_back({clip, std::move(work)});
}

SDL_Surface* SdlRenderBackend::stretchBuffer(int w, int h) {
    // Each scaled picture keeps its pixels until the deferred work has run;
    // the batch goes first, so that settling it cannot hand this buffer out
    // again before the work that reads it is queued.
    flush();
    if (stretchesUsed_ == stretches_.size()) stretches_.push_back(nullptr);
    SDL_Surface*& s = stretches_[stretchesUsed_];
    if (!s || s->w < w || s->h < h) {
        const int nw = std::max(w, s ? s->w : 0), nh = std::max(h, s ? s->h : 0);
        if (s) SDL_FreeSurface(s);
        s = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
    }
    ++stretchesUsed_;
    return s;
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
