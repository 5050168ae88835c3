/*
 * Covers the life of a particle system: settings are read from a plist or filled in by hand,
 * updates emit, move and retire particles, and a visit turns the living ones into quads. Most
 * cases call update directly with a fixed step, so that emission and ages can be worked out by
 * hand; the self-removal case goes through the Director, because removal needs a running scene.
 * Random values come from the Director's shared source, so that is seeded where two runs are
 * compared and the Director is reset after each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/media/PropertyList.h"
#include "engine/media/Texture2D.h"
#include "engine/media/particles/ParticleSystemQuad.h"

using namespace eng;

namespace {
// Gives a full path, so these tests do not depend on the search paths of the file utilities.
std::string fixture(const std::string& name) { return std::string(LARDER_TEST_DATA) + "/particles/" + name; }

class ParticlesTest : public ::testing::Test {
protected:
    // The running scene and the random source hang on the Director; without the reset one case's
    // state would reach the next.
    void TearDown() override { Director::reset(); }
    // An eighth is exact in binary floating point, so four steps sum to exactly 0.5, the duration
    // of the burst, and the boundary checks do not hinge on rounding.
    static constexpr float kDt = 0.125f;
};

std::vector<Vec2> positions(const ParticleSystem& ps) {
    std::vector<Vec2> out;
    for (const auto& p : ps.getParticles()) out.push_back(p.pos);
    return out;
}
}  // namespace

TEST_F(ParticlesTest, PlistSettingsAreRead) {
    std::string error;
    ParticleSystemQuad* ps = ParticleSystemQuad::create(fixture("burst.plist"), &error);
    ASSERT_NE(ps, nullptr) << error;
    const ParticleSettings& s = ps->getSettings();
    EXPECT_EQ(s.maxParticles, 20);
    EXPECT_FLOAT_EQ(s.duration, 0.5f);
    // The rate is derived as maxParticles divided by the lifespan: 20 / 1 s = 20 per second.
    EXPECT_FLOAT_EQ(s.emissionRate, 20.0f);  // what keeps maxParticles alive over one lifespan
    EXPECT_EQ(s.mode, ParticleSettings::Mode::Gravity);
    EXPECT_EQ(s.gravity, Vec2(0, -50));
    EXPECT_FLOAT_EQ(s.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(s.endColor.a, 0);
    EXPECT_EQ(s.blend, BlendMode::Additive);
    ASSERT_NE(ps->getTexture(), nullptr);  // found beside the plist
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 4);

    ParticleSystemQuad* fountain = ParticleSystemQuad::create(fixture("fountain.plist"));
    ASSERT_NE(fountain, nullptr);
    // A duration of -1 means that emission goes on until it is stopped.
    EXPECT_FLOAT_EQ(fountain->getDuration(), -1);
    EXPECT_EQ(fountain->getBlendMode(), BlendMode::Alpha);
}

TEST_F(ParticlesTest, BurstEmitsStopsAndDrains) {
    ParticleSystemQuad* ps = ParticleSystemQuad::create(fixture("burst.plist"));
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
    int peak = 0;
    int frame = 0;
    // The fourth update lands exactly on the duration of 0.5 s, where the system must still be
    // active; only the fifth goes past it.
    for (; frame < 4; ++frame) {
        ps->update(kDt);
        EXPECT_TRUE(ps->isActive()) << frame;
        peak = std::max(peak, ps->getParticleCount());
    }
    // 0.5 s at 20 per second: about ten (the emission counter is not an integer clock).
    EXPECT_GE(peak, 9);
    EXPECT_LE(peak, 10);
    ps->update(kDt);  // past the duration: emission ends
    EXPECT_FALSE(ps->isActive());
    int left = ps->getParticleCount();
    EXPECT_GT(left, 0);  // living particles play out
    // Twelve updates add 1.5 s, longer than the longest life. With emission over, the count may
    // fall or hold but not rise.
    for (int i = 0; i < 12; ++i) {
        ps->update(kDt);
        EXPECT_LE(ps->getParticleCount(), left);
        left = ps->getParticleCount();
    }
    EXPECT_EQ(ps->getParticleCount(), 0);  // the longest life is 1.25 s

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    ps->update(kDt);
    EXPECT_GT(ps->getParticleCount(), 0);
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0);  // reset kills what lived
}

TEST_F(ParticlesTest, ForeverSystemIsCappedAndStopsOnRequest) {
    ParticleSystemQuad* ps = ParticleSystemQuad::create(fixture("fountain.plist"));
    ASSERT_NE(ps, nullptr);
    // At this rate one step asks for 1000 * 0.125 = 125 particles, so the limit of 20 is reached
    // in each frame.
    ps->setEmissionRate(1000);
    for (int i = 0; i < 40; ++i) {
        ps->update(kDt);
        ASSERT_LE(ps->getParticleCount(), 20);
    }
    EXPECT_TRUE(ps->isActive());
    EXPECT_GE(ps->getParticleCount(), 15);  // refilled each frame; a few die after emission
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    int before = ps->getParticleCount();
    for (int i = 0; i < 3; ++i) ps->update(kDt);
    EXPECT_LT(ps->getParticleCount(), before);  // no refill after stopping
}

TEST_F(ParticlesTest, SameSeedSameParticlesOtherSeedOthers) {
    auto run = [](std::uint32_t seed) {
        // Seeding comes before creation so that any random draw of this run follows from the seed.
        // Six updates make 0.75 s: emission has ended but particles are still alive to compare.
        Director::getInstance()->getRandom()->seed(seed);
        ParticleSystemQuad* ps = ParticleSystemQuad::create(fixture("burst.plist"));
        for (int i = 0; i < 6; ++i) ps->update(kDt);
        return positions(*ps);
    };
    std::vector<Vec2> a = run(7), b = run(7), c = run(8);
    // Two empty lists would also be equal, so the comparison means something only when particles
    // exist.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, GravityModeMovesAlongItsAngle) {
    // One long-lived particle makes the motion traceable. The first update asks for 100 * 0.02 = 2
    // particles and the limit allows one, which then lives through the whole test.
    ParticleSettings s;
    s.maxParticles = 1;
    s.life = 10;
    s.emissionRate = 100;
    s.speed = 100;
    s.angle = 0;
    ParticleSystemQuad* ps = ParticleSystemQuad::createWithSettings(s);
    ps->update(0.02f);  // born
    ASSERT_EQ(ps->getParticleCount(), 1);
    for (int i = 0; i < 50; ++i) ps->update(0.02f);
    Vec2 p = ps->getParticles()[0].pos;
    // The fifty updates make 50 * 0.02 = 1 s. One step covers 2 units, so the tolerance of 2.5
    // admits a particle that also moved in the step of its birth.
    EXPECT_NEAR(p.x, 100, 2.5);  // about 1 s at 100 per second, to the right
    EXPECT_NEAR(p.y, 0, 1e-3);

    // The same settings now drive the orbit. With equal start and end radius the distance must
    // hold at 50 while the angle turns by 90 degrees over the 20 * 0.05 = 1 s.
    s.mode = ParticleSettings::Mode::Radius;
    s.startRadius = 50;
    s.endRadius = 50;
    s.rotatePerSecond = 90;
    ParticleSystemQuad* ring = ParticleSystemQuad::createWithSettings(s);
    for (int i = 0; i < 20; ++i) ring->update(0.05f);
    ASSERT_EQ(ring->getParticleCount(), 1);
    EXPECT_NEAR(ring->getParticles()[0].pos.length(), 50, 1e-3);  // stays on its circle
}

TEST_F(ParticlesTest, FreeParticlesStayBehindGroupedOnesFollow) {
    ParticleSettings s;
    s.maxParticles = 1;
    s.life = 10;
    s.emissionRate = 100;
    s.startSize = 2;
    // The particle is born while the system is at x = 100 and drawn after the move to 300. A free
    // one keeps the place of its birth; a grouped one takes the system's new position.
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
        Node* parent = Node::create();
        ParticleSystemQuad* ps = ParticleSystemQuad::createWithSettings(s);
        ps->setPositionType(type);
        parent->addChild(ps);
        ps->setPosition(100, 100);
        ps->update(0.02f);
        ps->setPosition(300, 100);
        Renderer r;
        parent->visit(r, AffineTransform::IDENTITY);
        ASSERT_EQ(r.commands().size(), 1u);
        const RenderCommand& cmd = r.commands()[0];
        ASSERT_EQ(cmd.vertices.size(), 4u);
        ASSERT_EQ(cmd.indices.size(), 6u);
        // Vertices 0 and 3 are opposite corners, so their mean is the centre and their difference
        // in x is the particle size.
        Vec2 centre = (cmd.vertices[0].position + cmd.vertices[3].position) / 2;
        float expectedX = type == ParticleSystem::PositionType::Free ? 100 : 300;
        EXPECT_NEAR(centre.x, expectedX, 1e-3);
        EXPECT_NEAR(centre.y, 100, 1e-3);
        EXPECT_NEAR(cmd.vertices[3].position.x - cmd.vertices[0].position.x, 2, 1e-3);
    }
}

TEST_F(ParticlesTest, FinishedSystemRemovesItselfWhenAsked) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ParticleSystemQuad* ps = ParticleSystemQuad::create(fixture("burst.plist"));
    ParticleSystemQuad* kept = ParticleSystemQuad::create(fixture("burst.plist"));
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    scene->addChild(kept);
    // Holds a reference of its own: once the scene lets go of the system, the pointer must still
    // be valid for the checks below.
    RefPtr<ParticleSystemQuad> watch(ps);
    // The scheduler advances it once a frame: active through 0.5 s, stopped after.
    for (int i = 0; i < 4; ++i) Director::getInstance()->step(kDt);
    EXPECT_TRUE(ps->isActive());
    Director::getInstance()->step(kDt);
    EXPECT_FALSE(ps->isActive());
    // Five steps are already done. The bound of 100 turns a system that never leaves its parent
    // into a failed check instead of an endless loop.
    int frames = 5;
    while (ps->getParent() && frames < 100) {
        Director::getInstance()->step(kDt);
        ++frames;
    }
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_GT(frames, 5);  // it ran its half second and its particles' lives first
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(kept->getParent(), scene);  // the one without the flag stays
    EXPECT_FALSE(kept->isActive());
}

TEST_F(ParticlesTest, BadPlistsAreRefusedWithAReason) {
    auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    };
    // Here what labels a failing row and mentions is a fragment that the reason must contain, so a
    // refusal for another cause does not pass.
    struct Case {
        const char* what;
        std::string xml;
        const char* mentions;
    };
    // The first row is cut after 60 characters, inside its first key. Two thousand million still
    // fits in 32 bits and so tests the limit on the count, while 99999999999 fails on the integer
    // range.
    const std::vector<Case> cases = {
        {"truncated", plist("<key>maxParticles</key><integer>5</integer>").substr(0, 60), "XML"},
        {"negative count", plist("<key>maxParticles</key><integer>-1</integer>"), "maxParticles"},
        {"huge count", plist("<key>maxParticles</key><integer>2000000000</integer>"), "maxParticles"},
        {"count beyond 32 bits", plist("<key>maxParticles</key><integer>99999999999</integer>"), "32-bit"},
        {"unknown emitter", plist("<key>emitterType</key><integer>3</integer>"), "emitterType"},
        {"infinite speed", plist("<key>speed</key><real>inf</real>"), "finite"},
        {"speed not a number", plist("<key>speed</key><string>fast</string>"), "speed"},
        {"key without value", plist("<key>speed</key>"), "no value"},
        {"value without key", plist("<real>1</real>"), "key"},
        {"negative life", plist("<key>particleLifespan</key><real>-2</real>"), "lifespan"},
        {"unknown element", plist("<key>a</key><number>1</number>"), "number"},
        {"not a plist", "<dict/>", "plist"},
    };
    for (const Case& c : cases) {
        Value doc;
        std::string error;
        bool parsed = parsePropertyList(c.xml, &doc, &error);
        // A document can fail in the parser or later in the settings. Both write to the same
        // string, and doc is read only after a successful parse.
        ParticleSystemQuad* ps = parsed ? ParticleSystemQuad::createWithValueMap(doc.asValueMap(), "", &error) : nullptr;
        EXPECT_EQ(ps, nullptr) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_EQ(ParticleSystemQuad::create(fixture("absent.plist"), &error), nullptr);
    EXPECT_NE(error.find("absent.plist"), std::string::npos);

    std::string deep = "<plist>";
    // The 200 arrays are properly closed, so the nesting depth is the only ground for refusal.
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    deep += "</plist>";
    Value doc;
    EXPECT_FALSE(parsePropertyList(deep, &doc, &error));
    EXPECT_NE(error.find("deep"), std::string::npos);
}

TEST_F(ParticlesTest, CloneCarriesSettingsNotParticles) {
    ParticleSystemQuad* ps = ParticleSystemQuad::create(fixture("burst.plist"));
    ps->setPositionType(ParticleSystem::PositionType::Grouped);
    ps->setAutoRemoveOnFinish(true);
    // After 0.125 s at 20 per second the original has particles, which gives the copy's count of
    // zero its meaning.
    ps->update(kDt);
    auto* copy = dynamic_cast<ParticleSystemQuad*>(ps->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParticleCount(), 0);
    EXPECT_TRUE(copy->isActive());
    EXPECT_EQ(copy->getPositionType(), ParticleSystem::PositionType::Grouped);
    EXPECT_TRUE(copy->isAutoRemoveOnFinish());
    // The copy shares the texture object instead of loading a second one.
    EXPECT_EQ(copy->getTexture(), ps->getTexture());
    EXPECT_EQ(copy->getSettings().maxParticles, 20);
}
