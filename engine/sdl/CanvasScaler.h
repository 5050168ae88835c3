#pragma once
// Smooth (bilinear) scaling of a canvas into a larger or smaller picture of
// the same 32-bit pixel layout, a band of destination rows at a time so
// that several threads can share one picture. Pixel centres map onto pixel
// centres; edges repeat the outermost pixels.
#include <cstdint>
#include <vector>

namespace eng {

class CanvasScaler {
public:
    // Ready for src (sw x sh) into dst (dw x dh).
    void prepare(int sw, int sh, int dw, int dh);
    // Destination rows [y0, y1); strides in pixels.
    void scaleRows(const std::uint32_t* src, int srcStride, std::uint32_t* dst, int dstStride, int y0, int y1) const;

private:
    struct Tap {
        int at;            // first source pixel (row or column)
        int next;          // the one after it, clamped
        std::uint32_t f;   // weight of `next`, 0..256
    };
    std::vector<Tap> xs_, ys_;
    int dw_ = 0;
};

}  // namespace eng
