// The canvas does some of SDL's per-pixel work itself (translucent fills,
// turned pictures). What it draws must be what SDL's software renderer would
// have drawn from the same commands: each case is drawn both ways, over a
// busy background, and compared pixel by pixel.
#include "SdlTestSupport.h"

#include <cmath>

using namespace eng;

namespace {

// Every pixel different, alpha included, so that no blending rule hides.
Rgba noise(int x, int y) {
    const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    return {static_cast<int>(h & 0xff), static_cast<int>((h >> 8) & 0xff), static_cast<int>((h >> 16) & 0xff),
            static_cast<int>(((h >> 24) & 0x7f) + 128)};
}

RenderCommand quad(const Vec2 (&corners)[4], Color4B c, const Texture2D* tex = nullptr,
                   Rect uvRect = Rect(0, 0, 1, 1)) {
    RenderCommand cmd;
    cmd.texture = tex;
    const float u0 = uvRect.getMinX(), u1 = uvRect.getMaxX(), v0 = uvRect.getMinY(), v1 = uvRect.getMaxY();
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
    for (int i = 0; i < 4; ++i) cmd.vertices.push_back({corners[i], c, uv[i]});
    cmd.indices = {0, 1, 2, 2, 1, 3};
    return cmd;
}

RenderCommand rect(const Rect& r, Color4B c, const Texture2D* tex = nullptr, Rect uvRect = Rect(0, 0, 1, 1)) {
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()}};
    return quad(corners, c, tex, uvRect);
}

// Translucent and clear texels, the way tiles and skeleton parts are.
Texture2D* part() {
    return RenderTest::picture(40, 30, [](int x, int y) {
        const int a = (x + y) % 5 == 0 ? 0 : 60 + 4 * x;
        return Rgba{x * 6, 255 - y * 8, (x * y) & 0xff, std::min(a, 255)};
    });
}

// SDL's software renderer drawing the same quads straight onto a copy of
// the background, as the reference.
class Reference {
public:
    explicit Reference(const std::vector<std::uint8_t>& background, int w, int h) : w_(w), h_(h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, background.data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                          surface_->pixels, surface_->pitch);
    }
    ~Reference() {
        for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    SDL_Texture* upload(const Texture2D& tex) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           tex.getPixelsWide(), tex.getPixelsHigh());
        SDL_UpdateTexture(t, nullptr, tex.getPixels().data(), tex.getPixelsWide() * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // as the backend uploads pictures
        textures_.push_back(t);
        return t;
    }
    void clip(const SDL_Rect* r) { SDL_RenderSetClipRect(renderer_, r); }
    void fill(const SDL_FRect& r, Color4B c) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &r);
    }
    void geometry(SDL_Texture* t, const RenderCommand& cmd) {
        std::vector<SDL_Vertex> v;
        for (const Vertex& x : cmd.vertices)
            v.push_back({{x.position.x, static_cast<float>(h_) - x.position.y},
                         {x.color.r, x.color.g, x.color.b, x.color.a},
                         {x.uv.x, x.uv.y}});
        // SDL copies an upright rectangle to its corner and size each cut to
        // whole pixels; the canvas covers the pixels whose centres lie inside
        // (so that pictures laid edge to edge meet). The same pixels, given
        // to SDL as whole-pixel corners.
        auto upright = [&] {
            for (const SDL_Vertex& x : v) {
                int sameX = 0, sameY = 0;
                for (const SDL_Vertex& y : v) sameX += x.position.x == y.position.x, sameY += x.position.y == y.position.y;
                if (sameX != 2 || sameY != 2) return false;
            }
            return true;
        };
        if (v.size() == 4 && upright()) {
            auto edge = [](float f) { return std::ceil(f - 0.5f); };
            for (SDL_Vertex& x : v) x.position = {edge(x.position.x), edge(x.position.y)};
        }
        std::vector<int> ix(cmd.indices.begin(), cmd.indices.end());
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), ix.data(), static_cast<int>(ix.size()));
    }
    std::vector<std::uint8_t> pixels() {
        SDL_RenderFlush(renderer_);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w_) * h_ * 4);
        SDL_ConvertPixels(w_, h_, SDL_PIXELFORMAT_ARGB8888, surface_->pixels, surface_->pitch, SDL_PIXELFORMAT_RGBA32,
                          out.data(), w_ * 4);
        return out;
    }

private:
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Texture*> textures_;
};

struct Difference {
    int pixels = 0;   // pixels that differ at all
    int largest = 0;  // largest difference of one channel
    int far = 0;      // pixels with a channel more than two steps off
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
        d.pixels += most > 0;
        d.far += most > 2;
        d.largest = std::max(d.largest, most);
    }
    return d;
}

}  // namespace

class SoftwareDrawingTest : public RenderTest {
protected:
    // The background drawn alone, as the canvas has it.
    std::vector<std::uint8_t> background() {
        Renderer r;
        r.add(rect(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255), ground.get()));
        drawCommands(r);
        return pixels;
    }
    RefPtr<Texture2D> ground{picture(720, 1280, noise)};
};

TEST_F(SoftwareDrawingTest, TranslucentFillsBlendToTheBitAsSdlDoes) {
    struct Case {
        Rect rect;  // design units; odd sizes leave pixels past the last group of four
        Color4B colour;
    } cases[] = {
        {Rect(0, 0, 720, 1280), Color4B(0, 0, 0, 150)},         // the guide's dark cover
        {Rect(13, 27, 101, 55), Color4B(255, 255, 255, 1)},     // barely there
        {Rect(200.4f, 300.6f, 3.5f, 7.2f), Color4B(10, 200, 90, 254)},  // fractional edges
        {Rect(500, 900, 1, 1), Color4B(255, 0, 128, 128)},
        {Rect(600, 1200, 400, 400), Color4B(90, 60, 30, 77)},   // runs off the canvas
    };
    const std::vector<std::uint8_t> ground = background();
    for (const Case& c : cases) {
        Renderer r;
        r.add(rect(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255), this->ground.get()));
        r.add(rect(c.rect, c.colour));
        drawCommands(r);
        Reference ref(ground, width, height);
        ref.fill({c.rect.getMinX(), 1280 - c.rect.getMaxY(), c.rect.size.width, c.rect.size.height}, c.colour);
        const Difference d = compare(pixels, ref.pixels());
        EXPECT_EQ(d.pixels, 0) << c.rect.origin.x << "," << c.rect.origin.y << " largest " << d.largest;
        EXPECT_GT(compare(pixels, ground).pixels, 0) << "the fill drew nothing";
    }
}

TEST_F(SoftwareDrawingTest, TurnedPicturesLookAsWhenBlendedDirectly) {
    RefPtr<Texture2D> part(::part());
    struct Case {
        float angle, scale;
        bool clipped;  // under a scissor that cuts the picture
        Vec2 centre;
    } cases[] = {
        {10, 1, false, {360.3f, 640.7f}},   {-37, 2.5f, false, {360.3f, 640.7f}},
        {90.5f, 0.7f, false, {360.3f, 640.7f}}, {200, 1.3f, true, {360.3f, 640.7f}},
        {33, 3, false, {5.5f, 1270.2f}},     // over the canvas's top left corner
    };
    const std::vector<std::uint8_t> ground = background();
    for (const Case& c : cases) {
        const float a = c.angle * 3.14159265f / 180, w = 40 * c.scale, h = 30 * c.scale;
        const Vec2 centre = c.centre, ux(std::cos(a), std::sin(a)), uy(-std::sin(a), std::cos(a));
        auto at = [&](float x, float y) { return centre + ux * x + uy * y; };
        const Vec2 corners[4] = {at(-w / 2, -h / 2), at(w / 2, -h / 2), at(-w / 2, h / 2), at(w / 2, h / 2)};
        const RenderCommand q = quad(corners, Color4B(255, 255, 255, 255), part.get());
        Renderer r;
        r.add(rect(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255), this->ground.get()));
        const Rect scissor(340, 600, 30, 100);
        RenderCommand push;
        push.type = RenderCommand::Type::PushScissor;
        push.rect = scissor;
        if (c.clipped) r.add(push);
        r.add(q);
        drawCommands(r);
        Reference ref(ground, width, height);
        const SDL_Rect clip{340, 1280 - 700, 30, 100};
        if (c.clipped) ref.clip(&clip);
        ref.geometry(ref.upload(*part), q);
        const Difference d = compare(pixels, ref.pixels());
        const int drawn = compare(pixels, ground).pixels;
        EXPECT_GT(drawn, 100) << "the picture drew nothing: " << c.angle;
        // The same pixels covered, by the same texels, blended within a step
        // of SDL's rounding; under a clip SDL may take a neighbouring texel
        // now and then.
        if (!c.clipped) {
            EXPECT_LE(d.largest, 1) << c.angle;
        }
        EXPECT_LE(d.far * 100, drawn) << c.angle << ": " << d.far << " of " << drawn << " pixels off";
    }
}

TEST_F(SoftwareDrawingTest, UprightPicturesLookAsSdlCopiesThem) {
    RefPtr<Texture2D> sheet(part());
    const Rect frame(10.0f / 40, 5.0f / 30, 20.0f / 40, 20.0f / 30);  // a 20 x 20 frame inside the sheet
    const Color4B plain(255, 255, 255, 255), fading(255, 255, 255, 140), tinted(200, 120, 255, 230);
    struct Case {
        const char* what;
        Rect where;
        Rect uv;
        bool clipped;
        Color4B tint;
    } cases[] = {
        {"texel for pixel", Rect(100, 200, 40, 30), Rect(0, 0, 1, 1), false, plain},
        {"a frame of a sheet", Rect(301, 457, 20, 20), frame, false, plain},
        {"cut by a scissor", Rect(340, 640, 40, 30), Rect(0, 0, 1, 1), true, plain},
        {"half a pixel off", Rect(100.5f, 200, 40, 30), Rect(0, 0, 1, 1), false, plain},
        {"scaled up", Rect(100, 200, 80, 60), Rect(0, 0, 1, 1), false, plain},
        {"scaled down, a frame", Rect(100.3f, 200.6f, 13.4f, 9.1f), frame, false, plain},
        {"scaled to the whole canvas, fading", Rect(0, 0, 720, 1280), Rect(0, 0, 1, 1), false, fading},
        {"scaled and cut by a scissor", Rect(300, 600, 120, 90), frame, true, tinted},
        {"texel for pixel, tinted", Rect(100, 200, 40, 30), Rect(0, 0, 1, 1), false, tinted},
        {"texel for pixel, fading", Rect(100, 200, 40, 30), Rect(0, 0, 1, 1), false, fading},
        {"texel for pixel, fading over the edge", Rect(-13, 200, 40, 30), Rect(0, 0, 1, 1), false, fading},
        {"over the canvas's edge", Rect(-10, 1265, 40, 30), Rect(0, 0, 1, 1), false, plain},
    };
    const std::vector<std::uint8_t> ground = background();
    for (const Case& c : cases) {
        const RenderCommand q = rect(c.where, c.tint, sheet.get(), c.uv);
        Renderer r;
        r.add(rect(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255), this->ground.get()));
        RenderCommand push;
        push.type = RenderCommand::Type::PushScissor;
        push.rect = Rect(350, 650, 100, 100);
        if (c.clipped) r.add(push);
        r.add(q);
        drawCommands(r);
        // The reference draws the picture whole: a scissor must cut it, not
        // move it (SDL's own scaled copy shifts the texels it keeps when cut).
        Reference ref(ground, width, height);
        ref.geometry(ref.upload(*sheet), q);
        std::vector<std::uint8_t> want = ref.pixels();
        if (c.clipped) {
            const SDL_Rect clip{350, 1280 - 750, 100, 100};
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const SDL_Point at{x, y};
                    if (SDL_PointInRect(&at, &clip)) continue;
                    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
                    std::copy(ground.begin() + static_cast<std::ptrdiff_t>(i),
                              ground.begin() + static_cast<std::ptrdiff_t>(i + 4), want.begin() + static_cast<std::ptrdiff_t>(i));
                }
        }
        const Difference d = compare(pixels, want);
        EXPECT_GT(compare(pixels, ground).pixels, 50) << c.what << ": nothing drawn";
        // Within rounding of SDL's blending (its own paths round differently by a step).
        EXPECT_LE(d.largest, 2) << c.what << ": " << d.pixels << " pixels differ, " << d.far << " by more";
    }
}

TEST_F(SoftwareDrawingTest, AHairOfRoundingDoesNotChangeHowAScaledPictureIsDrawn) {
    // A skeleton's upright part comes out of bone transforms with rounding
    // errors; it must look the same as the exact rectangle (smoothly scaled).
    RefPtr<Texture2D> sheet(part());
    const Rect where(101, 203, 75, 57);
    Renderer exact;
    exact.add(rect(where, Color4B(255, 255, 255, 255), sheet.get()));
    drawCommands(exact);
    const std::vector<std::uint8_t> want = pixels;
    for (int corner = 0; corner < 4; ++corner) {
        RenderCommand q = rect(where, Color4B(255, 255, 255, 255), sheet.get());
        q.vertices[static_cast<std::size_t>(corner)].position.x += 2e-5f * static_cast<float>(corner + 1);
        q.vertices[static_cast<std::size_t>(corner)].position.y -= 3e-5f;
        Renderer r;
        r.add(q);
        drawCommands(r);
        const Difference d = compare(pixels, want);
        EXPECT_LE(d.largest, 2) << "corner " << corner << ": " << d.pixels << " pixels differ";
    }
}

TEST_F(SoftwareDrawingTest, AFrameShowsItsOwnTexelsDespiteRoundingInItsCoordinates) {
    // 1/110 * 110 comes back as 0.99999994 in float: a frame starting at
    // the sheet's second row must not pick up a line of the first (SDL's
    // rectangle copy rounds that down and shows the neighbour's row).
    constexpr int kRows = 110;
    RefPtr<Texture2D> sheet(picture(40, kRows, [](int x, int y) { return Rgba{x * 6, y, 255 - y, 255}; }));
    struct Case {
        int firstRow, rows;
        Rect where;
    } cases[] = {
        {1, 64, Rect(100, 200, 40, 64)},  // texel for pixel
        {2, 32, Rect(300, 200, 40, 32)},
        {1, 64, Rect(100, 600, 80, 128)},  // twice the size
    };
    for (const Case& c : cases) {
        const Rect frame(0, static_cast<float>(c.firstRow) / kRows, 1, static_cast<float>(c.rows) / kRows);
        Renderer r;
        r.add(rect(c.where, Color4B(255, 255, 255, 255), sheet.get(), frame));
        drawCommands(r);
        // The top and bottom rows of the quad show the frame's first and last rows.
        const Rgba top = at(c.where.getMidX(), c.where.getMaxY() - 0.5f);
        const Rgba bottom = at(c.where.getMidX(), c.where.getMinY() + 0.5f);
        EXPECT_EQ(top.g, c.firstRow) << c.where.origin.x << "," << c.where.origin.y;
        EXPECT_NEAR(bottom.g, c.firstRow + c.rows - 1, 1) << c.where.origin.x << "," << c.where.origin.y;
    }
}
