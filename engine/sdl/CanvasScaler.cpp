#include "engine/sdl/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// a + (b - a) * f / 256 in each byte lane pair.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const std::uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f)) & 0xff00ff00u;
    return rb | ag;
}

}  // namespace

void CanvasScaler::prepare(int sw, int sh, int dw, int dh) {
    auto taps = [](int s, int d) {
        std::vector<Tap> out(static_cast<std::size_t>(std::max(0, d)));
        const double k = static_cast<double>(s) / d;
        for (int i = 0; i < d; ++i) {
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
    for (int y = y0; y < y1; ++y) {
        const Tap& ty = ys_[static_cast<std::size_t>(y)];
        const std::uint32_t* r0 = src + static_cast<std::ptrdiff_t>(ty.at) * srcStride;
        const std::uint32_t* r1 = src + static_cast<std::ptrdiff_t>(ty.next) * srcStride;
        std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dstStride;
        if (ty.f == 0) {
            for (int x = 0; x < dw_; ++x) {
                const Tap& tx = xs_[static_cast<std::size_t>(x)];
                out[x] = mix(r0[tx.at], r0[tx.next], tx.f);
            }
            continue;
        }
        for (int x = 0; x < dw_; ++x) {
            const Tap& tx = xs_[static_cast<std::size_t>(x)];
            out[x] = mix(mix(r0[tx.at], r0[tx.next], tx.f), mix(r1[tx.at], r1[tx.next], tx.f), ty.f);
        }
    }
}

}  // namespace eng
