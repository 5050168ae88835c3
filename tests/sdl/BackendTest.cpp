// The backend's own rules: broken command lists draw what they can and never
// crash, and uploaded pictures live exactly as long as they should.
#include "SdlTestSupport.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Layer.h"
#include "engine/media/Sprite.h"
#include "engine/sdl/SdlTextureStore.h"

using namespace eng;

namespace {
// Corners run bottom left, bottom right, top left, top right, and the indices split them into two
// triangles along the edge from 1 to 2. Y points up while v points down the picture, so the lower
// corners take v = 1. The command only points at the texture: the caller has to keep it alive for
// as long as the command may be drawn.
RenderCommand quad(const Rect& r, Color4B c, const Texture2D* tex = nullptr) {
    RenderCommand cmd;
    cmd.texture = tex;
    cmd.vertices = {{{r.getMinX(), r.getMinY()}, c, {0, 1}},
                    {{r.getMaxX(), r.getMinY()}, c, {1, 1}},
                    {{r.getMinX(), r.getMaxY()}, c, {0, 0}},
                    {{r.getMaxX(), r.getMaxY()}, c, {1, 0}}};
    cmd.indices = {0, 1, 2, 2, 1, 3};
    return cmd;
}
// The same quad with its picture mirrored: the canvas leaves mirrored
// pictures to SDL, so this one is uploaded (the canvas lays most pictures
// itself and uploads only what SDL draws).
RenderCommand mirrored(RenderCommand cmd) {
    // Only u is turned: the left corners go from 0 to 1 and the right ones from 1 to 0, while the
    // positions stay put.
    for (Vertex& v : cmd.vertices) v.uv.x = 1 - v.uv.x;
    return cmd;
}
RenderCommand marker(RenderCommand::Type t) {
    RenderCommand c;
    c.type = t;
    return c;
}
}  // namespace

// Each case puts broken commands in front of a good red quad covering 100 to 200 both ways. Red at
// (150, 150) shows that no clip or stencil state leaked into it; black at (400, 400) shows that
// the full-size white quad of a broken command was dropped whole, not drawn in part.
TEST_F(RenderTest, StrayAndBrokenCommandsAreSkipped) {
    using T = RenderCommand::Type;
    struct Case {
        const char* what;
        std::vector<RenderCommand> before;
    };
    RenderCommand badIndex = quad(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255));
    // The first six indices are still valid, but one index beyond the four vertices must cost the
    // command both its triangles.
    badIndex.indices.push_back(99);
    RenderCommand noIndexOdd = quad(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255));
    // Without indices the vertices are taken three at a time, and four of them leave one over.
    noIndexOdd.indices.clear();
    RenderCommand nan = quad(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255));
    nan.vertices[0].position.x = std::nanf("");
    RenderCommand emptyScissor = marker(T::PushScissor);
    // A clip of no size has to hide the white quad, and its pop has to bring back drawing for the
    // red one.
    emptyScissor.rect = Rect(10, 10, 0, 0);
    std::vector<Case> cases;
    cases.push_back({"stray pop", {marker(T::PopScissor), marker(T::PopScissor)}});
    cases.push_back({"stray end and apply", {marker(T::EndStencil), marker(T::ApplyStencil)}});
    cases.push_back({"index out of range", {badIndex}});
    cases.push_back({"vertices not in threes", {noIndexOdd}});
    cases.push_back({"empty scissor closed", {emptyScissor, quad(Rect(0, 0, 720, 1280), Color4B(255, 255, 255, 255)),
                                              marker(T::PopScissor)}});
    cases.push_back({"empty custom", {marker(T::Custom)}});
    for (const Case& c : cases) {
        Renderer r;
        for (const RenderCommand& cmd : c.before) r.add(cmd);
        r.add(quad(Rect(100, 100, 100, 100), Color4B(255, 0, 0, 255)));
        drawCommands(r);
        EXPECT_TRUE(near(at(150, 150), kRed)) << c.what;
        EXPECT_TRUE(near(at(400, 400), kBlack)) << c.what;
    }
    // A NaN corner draws nothing of its own quad, and nothing crashes.
    Renderer r;
    r.add(nan);
    drawCommands(r);
}

// The green quad covers everything but shows only through the 100 to 200 shape, though no
// EndStencil ever follows.
TEST_F(RenderTest, StencilLeftOpenEndsWithTheFrame) {
    Renderer r;
    r.add(marker(RenderCommand::Type::BeginStencil));
    r.add(quad(Rect(100, 100, 100, 100), Color4B(255, 255, 255, 255)));
    r.add(marker(RenderCommand::Type::ApplyStencil));
    r.add(quad(Rect(0, 0, 720, 1280), Color4B(0, 255, 0, 255)));
    drawCommands(r);
    EXPECT_TRUE(near(at(150, 150), kGreen));
    EXPECT_TRUE(near(at(400, 400), kBlack));
}

TEST_F(RenderTest, PicturesAreUploadedOnceAndDroppedWithTheirTexture) {
    RefPtr<Texture2D> tex(solid(kRed));
    Renderer r;
    r.add(mirrored(quad(Rect(0, 0, 100, 100), Color4B(255, 255, 255, 255), tex.get())));
    drawCommands(r);
    drawCommands(r);
    EXPECT_EQ(backend->getTextures().size(), 1u);
    EXPECT_TRUE(near(at(50, 50), kRed));
    // The command in r still names this texture without keeping it alive, so r must not be drawn
    // after this.
    tex = nullptr;  // the picture goes: so does its upload
    AutoreleasePool::current().clear();
    EXPECT_EQ(backend->getTextures().size(), 0u);
}

TEST_F(RenderTest, PicturesOutliveTheBackendWithoutHarm) {
    RefPtr<Texture2D> tex(solid(kGreen));
    Renderer r;
    r.add(mirrored(quad(Rect(0, 0, 100, 100), Color4B(255, 255, 255, 255), tex.get())));
    drawCommands(r);
    EXPECT_NE(tex->getBackendHandle(), nullptr);
    backend.reset();
    EXPECT_EQ(tex->getBackendHandle(), nullptr);
    // A new backend uploads it again.
    backend = std::make_unique<SdlRenderBackend>(display->getRenderer());
    drawCommands(r);
    EXPECT_TRUE(near(at(50, 50), kGreen));
}

TEST_F(RenderTest, ChangedPixelsAreUploadedAgain) {
    Sprite* s = Sprite::createWithTexture(solid(kRed));
    s->setScale(10);
    s->setPosition(100, 100);
    scene->addChild(s);
    frame();
    EXPECT_TRUE(near(at(100, 100), kRed));
    s->setTexture(solid(kBlue));
    frame();
    EXPECT_TRUE(near(at(100, 100), kBlue));
}
