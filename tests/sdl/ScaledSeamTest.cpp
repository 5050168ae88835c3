// Pictures laid edge to edge (the board's lattice pieces) in a window that is
// not 1:1 with the design: their edges fall at fractions of a pixel, and no
// column or row between two of them may be left to the background.
#include "SdlTestSupport.h"

using namespace eng;

namespace {

RenderCommand piece(const Rect& r, const Texture2D* tex, const Rect& uv) {
    RenderCommand cmd;
    cmd.texture = tex;
    const Color4B white(255, 255, 255, 255);
    cmd.vertices = {{{r.getMinX(), r.getMinY()}, white, {uv.getMinX(), uv.getMaxY()}},
                    {{r.getMaxX(), r.getMinY()}, white, {uv.getMaxX(), uv.getMaxY()}},
                    {{r.getMinX(), r.getMaxY()}, white, {uv.getMinX(), uv.getMinY()}},
                    {{r.getMaxX(), r.getMaxY()}, white, {uv.getMaxX(), uv.getMinY()}}};
    cmd.indices = {0, 1, 2, 2, 1, 3};
    return cmd;
}

class ScaledSeamTest : public RenderTest {
protected:
    // A sheet with an orange 40 x 40 frame at (2, 2) and a green neighbour
    // right after the two-pixel gap.
    RefPtr<Texture2D> sheet{picture(128, 64, [](int x, int y) {
        if (y >= 2 && y < 42 && x >= 2 && x < 42) return Rgba{240, 140, 40, 255};
        if (y >= 2 && y < 42 && x >= 44 && x < 84) return Rgba{40, 220, 60, 255};
        return Rgba{0, 0, 0, 0};
    })};
    const Rect frame{2.0f / 128, 2.0f / 64, 40.0f / 128, 40.0f / 64};

    // Pixels of a canvas row (or column) from a to b that are not orange.
    int notOrange(bool along, int line, int a, int b) const {
        int n = 0;
        for (int k = a; k < b; ++k) {
            const int x = along ? k : line, y = along ? line : k;
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            n += !near(Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}, Rgba{240, 140, 40, 255}, 8);
        }
        return n;
    }
};

TEST_F(ScaledSeamTest, PiecesLaidEdgeToEdgeLeaveNoSeamAtAnyWindowSize) {
    // 708 x 1260 and the default window on a 1080-pixel screen; 360 x 640 is
    // an exact half, which never showed seams.
    for (const auto& [w, h] : {std::pair{708, 1260}, std::pair{546, 972}, std::pair{360, 640}, std::pair{613, 1090}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        open(w, h);
        Renderer r;
        // Nine pieces across and nine down from a point off the pixel grid,
        // as the lattice lies on the board.
        const float x0 = 13.7f, y0 = 301.3f, side = 40;
        for (int k = 0; k < 9; ++k) {
            r.add(piece(Rect(x0 + k * side, y0, side, side), sheet.get(), frame));
            r.add(piece(Rect(x0 + 9 * side, y0 + side + k * side, side, side), sheet.get(), frame));
        }
        drawCommands(r);
        const float s = static_cast<float>(width) / 720;
        // The middle of the row of pieces, from just inside its first piece
        // to just inside its last.
        const int row = static_cast<int>((1280 - (y0 + side / 2)) * s);
        EXPECT_EQ(notOrange(true, row, static_cast<int>(x0 * s) + 2, static_cast<int>((x0 + 9 * side) * s) - 2), 0);
        const int column = static_cast<int>((x0 + 9.5f * side) * s);
        EXPECT_EQ(notOrange(false, column, static_cast<int>((1280 - y0 - 10 * side) * s) + 2,
                            static_cast<int>((1280 - y0 - side) * s) - 2),
                  0);
    }
}

}  // namespace
