/*
 * Scales a 32-bit picture by blending neighbouring pixels, first across and then down. prepare
 * works out, for each destination column and row, the two source pixels around it and the weight
 * of the second. scaleRows only reads those tables, so after prepare several threads can scale
 * separate bands at once. The source must have the size given to prepare, since the tables hold
 * indexes into it.
 */
#include "engine/sdl/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// a + (b - a) * f / 256 in each byte lane pair.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // The weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and does not spill
    // into the next. Mixing 100 and 200 with f = 64 gives (19200 + 12800) / 256 = 125.
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    // These lanes are shifted down before the multiplication, so the product already lies in place
    // and needs only the mask.
    const std::uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f)) & 0xff00ff00u;
    return rb | ag;
}

}  // namespace

void CanvasScaler::prepare(int sw, int sh, int dw, int dh) {
    auto taps = [](int s, int d) {
        std::vector<Tap> out(static_cast<std::size_t>(std::max(0, d)));
        const double k = static_cast<double>(s) / d;
        for (int i = 0; i < d; ++i) {
            // From 4 pixels to 8, k is 0.5: i = 0 gives -0.25, clamped to 0, and i = 1 gives 0.25,
            // which is pixel 0 with weight 64 for pixel 1.
            const double at = std::clamp((i + 0.5) * k - 0.5, 0.0, static_cast<double>(s - 1));
            const int a = static_cast<int>(at);
            out[static_cast<std::size_t>(i)] = {a, std::min(a + 1, s - 1),
                                                static_cast<std::uint32_t>(std::lround((at - a) * 256))};
        }
        return out;
    };
    xs_ = taps(sw, dw);
    ys_ = taps(sh, dh);
    dw_ = dw;
}

void CanvasScaler::scaleRows(const std::uint32_t* src, int srcStride, std::uint32_t* dst, int dstStride, int y0,
                             int y1) const {
    // Each source row is scaled across once into a row of the band's own,
    // then every destination row mixes the two rows around it.
    std::vector<std::uint32_t> rows[2] = {std::vector<std::uint32_t>(static_cast<std::size_t>(dw_)),
                                          std::vector<std::uint32_t>(static_cast<std::size_t>(dw_))};
    // No source row is numbered -1, so both slots start empty.
    int held[2] = {-1, -1};
    auto across = [&](int sy) -> const std::uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sy) return rows[k].data();
        // Replace the row not needed by the one asked for next to it.
        const int k = (held[0] < held[1]) ? 0 : 1;
        // The lower row goes, as source rows only advance while y grows: with 4 and 5 held, asking
        // for 6 replaces 4.
        held[k] = sy;
        const std::uint32_t* r = src + static_cast<std::ptrdiff_t>(sy) * srcStride;
        std::uint32_t* out = rows[k].data();
        for (int x = 0; x < dw_; ++x) {
            const Tap& tx = xs_[static_cast<std::size_t>(x)];
            out[x] = tx.f == 0 ? r[tx.at] : mix(r[tx.at], r[tx.next], tx.f);
        }
        return out;
    };
    for (int y = y0; y < y1; ++y) {
        const Tap& ty = ys_[static_cast<std::size_t>(y)];
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
        const std::uint32_t* a = across(ty.at);
        // On an exact hit, or at the last row where next repeats at, one source row is enough.
        if (ty.f == 0 || ty.next == ty.at) {
            std::copy(a, a + dw_, out);
            continue;
        }
        const std::uint32_t* b = across(ty.next);
        a = across(ty.at);  // still held: rows are only replaced when neither matches
        int x = 0;
#if defined(__SSE2__)
        // The same sum as mix, four pixels at a time in unsigned 16-bit lanes. Of 10 columns this
        // loop does 8 and the plain one after it the last 2.
        const __m128i g = _mm_set1_epi16(static_cast<short>(256 - ty.f)), f = _mm_set1_epi16(static_cast<short>(ty.f));
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= dw_; x += 4) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            auto half = [&](__m128i pa, __m128i pb) {
                return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, g), _mm_mullo_epi16(pb, f)), 8);
            };
            const __m128i lo = half(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
            const __m128i hi = half(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < dw_; ++x) out[x] = mix(a[x], b[x], ty.f);
    }
}

}  // namespace eng
