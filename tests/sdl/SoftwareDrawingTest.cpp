// The canvas does some of SDL's per-pixel work itself (translucent fills,
// turned pictures through a scratch copy). What it draws must be what SDL's
// software renderer would have drawn from the same commands: each case is
// drawn both ways, over a busy background, and compared pixel by pixel.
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
                   BlendMode blend = BlendMode::Alpha) {
    RenderCommand cmd;
    cmd.texture = tex;
    cmd.blend = blend;
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) cmd.vertices.push_back({corners[i], c, uv[i]});
    cmd.indices = {0, 1, 2, 2, 1, 3};
    return cmd;
}

RenderCommand rect(const Rect& r, Color4B c, const Texture2D* tex = nullptr) {
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()}};
    return quad(corners, c, tex);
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
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
        d.pixels += most > 0;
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
    // Translucent and clear texels, the way a skeleton's parts are.
    RefPtr<Texture2D> part(picture(40, 30, [](int x, int y) {
        const int a = (x + y) % 5 == 0 ? 0 : 60 + 4 * x;
        return Rgba{x * 6, 255 - y * 8, (x * y) & 0xff, std::min(a, 255)};
    }));
    struct Case {
        float angle, scale;
        bool clipped;  // under a scissor that cuts the picture
    } cases[] = {
        {10, 1, false}, {-37, 2.5f, false}, {90.5f, 0.7f, false}, {200, 1.3f, true},
    };
    const std::vector<std::uint8_t> ground = background();
    for (const Case& c : cases) {
        const float a = c.angle * 3.14159265f / 180, w = 40 * c.scale, h = 30 * c.scale;
        const Vec2 centre(360.3f, 640.7f), ux(std::cos(a), std::sin(a)), uy(-std::sin(a), std::cos(a));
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
        // Blending a copied texel rounds at most two steps away from blending it in place.
        EXPECT_LE(d.largest, 2) << c.angle;
        EXPECT_GT(compare(pixels, ground).pixels, 100) << "the picture drew nothing: " << c.angle;
    }
}
