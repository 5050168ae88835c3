/*
 * Sends touches and frames through a real director and scene to test a mask that dims the screen,
 * swallows touches outside its holes and takes part in a shared count of visible masks. The
 * fixture lays a full-size board at z-order 0 and adds masks at 8, so a touch meets the mask
 * before the board. A recorder turns the touches into a log, and tests compare its exact order.
 * Teardown lets the scene go first and then expects the count to be back at 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "util/MaskLayer.h"

using namespace eng;
using larder::MaskLayer;

namespace {
// Exact in binary, so two frames are precisely the 0.25 s that many of the fades below take.
constexpr float kDt = 0.125f;

struct Recorder {
    std::string log;
    EventListenerTouchOneByOne* listener(const std::string& who, bool claim = true) {
        auto* l = EventListenerTouchOneByOne::create();
        // The callbacks keep a pointer to the recorder, so it has to outlive the listeners; as a
        // fixture member it lasts until after teardown has reset the director. The returned claim
        // decides whether the listener gets the rest of the touch.
        l->onTouchBegan = [this, who, claim](Touch*, Event*) {
            log += who + "-began ";
            return claim;
        };
        l->onTouchMoved = [this, who](Touch*, Event*) { log += who + "-moved "; };
        l->onTouchEnded = [this, who](Touch*, Event*) { log += who + "-ended "; };
        l->onTouchCancelled = [this, who](Touch*, Event*) { log += who + "-cancelled "; };
        return l;
    }
};
}  // namespace

class MaskLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setDefaultResourceRootPath(std::string(LARDER_TEST_DATA) + "/media/");
        Director::getInstance()->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Lets the scene become the running one, so that nodes added from here on enter it
        // straight away.
        step();
        // The board below the mask hears every touch that reaches it.
        board = Node::create();
        board->setContentSize({720, 1280});
        scene->addChild(board, 0);
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(rec.listener("board"),
                                                                                             board);
    }
    void TearDown() override {
        // Has to come before the count check at the end: masks still in the scene give their count
        // back only when it is torn down.
        Director::reset();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        EXPECT_EQ(MaskLayer::getVisibleCount(), 0);  // every mask gave its count back
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->step(kDt);
    }
    // Plays one whole touch with a single id. It moves by one point only, so it ends practically
    // where it began.
    static void touch(const Vec2& p) {
        auto* d = Director::getInstance()->getEventDispatcher();
        d->dispatchTouch(EventTouch::Code::Began, 1, p);
        d->dispatchTouch(EventTouch::Code::Moved, 1, p + Vec2(1, 1));
        d->dispatchTouch(EventTouch::Code::Ended, 1, p + Vec2(1, 1));
    }
    MaskLayer* addMask(EventListenerTouchOneByOne* wrapped = nullptr) {
        MaskLayer* m = MaskLayer::create(wrapped, 0.1f);
        scene->addChild(m, 8);
        return m;
    }

    // Plain pointers: the director holds the scene and the scene holds the board, so both are good
    // only until teardown.
    Scene* scene = nullptr;
    Node* board = nullptr;
    Recorder rec;
};

TEST_F(MaskLayerTest, TouchInAHoleReachesTheWrappedListenerAndTheBoardOutsideReachesNeither) {
    MaskLayer* m = addMask(rec.listener("wrapped"));
    m->addStencil(Vec2(100, 100), Size(50, 50));
    m->fadeIn(0.3f, false, 180);
    touch({120, 120});
    // A touch in a hole is not swallowed: the wrapped listener hears each phase first and the
    // board right after it.
    EXPECT_EQ(rec.log, "wrapped-began board-began wrapped-moved board-moved wrapped-ended board-ended ");
    rec.log.clear();
    touch({300, 300});
    EXPECT_EQ(rec.log, "");  // swallowed whole: neither the wrapped listener nor the board
}

TEST_F(MaskLayerTest, WithoutAWrappedListenerHoleTouchesStillReachTheBoard) {
    MaskLayer* m = addMask();
    m->addStencil(Vec2(0, 0), Size(10, 10));
    m->setVisible(true);
    touch({5, 5});
    EXPECT_EQ(rec.log, "board-began board-moved board-ended ");
    rec.log.clear();
    // A hidden mask lets everything through.
    m->setVisible(false);
    touch({300, 300});
    EXPECT_EQ(rec.log, "board-began board-moved board-ended ");
}

TEST_F(MaskLayerTest, HolesOfEveryKindAreHitTestedWhereTheyAreDrawn) {
    MaskLayer* m = addMask();
    ASSERT_TRUE(m->addStencil("nine.png", Vec2(400, 400), Size(60, 30)));  // scaled picture, centred
    m->addStencil(Vec2(10, 600), Size(40, 40));                            // drawn rectangle
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    Sprite* cell = batch->createSprite(Rect(0, 0, 16, 16));
    cell->setPosition(200, 1000);
    batch->addChild(cell);
    m->addStencil(batch);                                                  // batch of cells
    Sprite* hidden = Sprite::create("nine.png");
    hidden->setPosition(600, 100);
    hidden->setVisible(false);
    m->addStencil(hidden);
    // The picture spans 370 to 430 by 385 to 415, so (428, 412) is just inside and (440, 400) is
    // not. The rectangle starts at its corner and covers 10 to 50 by 600 to 640. The batch cell,
    // 16 wide around (200, 1000), covers 192 to 208 across. The invisible sprite opens no hole.
    struct Case {
        Vec2 at;
        bool hole;
    } cases[] = {{{400, 400}, true},  {{428, 412}, true},  {{440, 400}, false}, {{30, 620}, true},
                 {{60, 620}, false},  {{205, 1005}, true}, {{220, 1000}, false}, {{600, 100}, false},
                 {{360, 640}, false}};
    for (const auto& c : cases) EXPECT_EQ(m->isInHole(c.at), c.hole) << c.at.x << "," << c.at.y;
    // A hole scaled to nothing opens nothing (not the whole screen).
    Sprite* flat = Sprite::create("nine.png");
    flat->setPosition(360, 640);
    // A scale of 0 cannot be inverted to map a point back into the sprite, so this case has to be
    // answered as no hole.
    flat->setScale(0);
    m->addStencil(flat);
    EXPECT_FALSE(m->isInHole({360, 640}));
    EXPECT_FALSE(m->isInHole({3, 3}));
    // Moving the container (to line the holes up with a board) moves the holes.
    m->getStencilContainer()->setPosition(100, 0);
    // The rectangle has moved from x 10 to 50 to x 110 to 150, so the old spot is closed and the
    // new one open.
    EXPECT_TRUE(m->isInHole({130, 620}));
    EXPECT_FALSE(m->isInHole({30, 620}));
    m->removeAllStencil();
    EXPECT_FALSE(m->isInHole({130, 620}));
}

TEST_F(MaskLayerTest, VisibleCountFollowsChangesNotCalls) {
    MaskLayer* a = addMask();
    RefPtr<MaskLayer> b = addMask();  // held, to look at it after it has left
    EXPECT_EQ(MaskLayer::getVisibleCount(), 0);  // masks start hidden
    a->setVisible(true);
    a->setVisible(true);
    EXPECT_EQ(MaskLayer::getVisibleCount(), 1);
    // Hiding a mask that is already hidden must not take away the count that belongs to the other
    // one.
    b->setVisible(false);
    b->setVisible(false);
    EXPECT_EQ(MaskLayer::getVisibleCount(), 1);
    b->fadeIn(0.3f, false, 180);
    EXPECT_EQ(MaskLayer::getVisibleCount(), 2);
    b->fadeOutAndRemove(0.25f);
    // Two frames cover the whole 0.25 s, and the removal takes the mask's count with it.
    step(2);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(MaskLayer::getVisibleCount(), 1);
    a->hide();
    EXPECT_EQ(MaskLayer::getVisibleCount(), 0);
    a->hide();
    EXPECT_EQ(MaskLayer::getVisibleCount(), 0);
}

TEST_F(MaskLayerTest, StackedMasksDimLessAndNeverWrapAround) {
    // The alpha the newest of n visible masks fades to, asked for 180.
    const int expected[] = {180, 120, 60, 0, 0, 0};
    std::vector<MaskLayer*> masks;
    for (int n = 1; n <= 6; ++n) {
        MaskLayer* m = addMask();
        masks.push_back(m);
        m->fadeIn(0.25f, false, 180);
        step(2);
        // Each mask already showing takes 60 off the requested 180: the third gets 180 - 2 * 60 =
        // 60. The fifth would get -60, which an 8-bit opacity would turn into 196, almost opaque,
        // so the value stops at 0.
        EXPECT_EQ(m->getDimmingLayer()->getOpacity(), expected[n - 1]) << n << " masks";
    }
    // Absolute ignores the others.
    masks.back()->fadeIn(0.25f, true, 180);
    step(2);
    EXPECT_EQ(masks.back()->getDimmingLayer()->getOpacity(), 180);
}

TEST_F(MaskLayerTest, FadeInDuringAPendingFadeOutWins) {
    MaskLayer* m = addMask();
    m->fadeIn(0.25f, false, 180);
    step(2);
    m->fadeOut();
    EXPECT_FALSE(m->isSwallowingTouches());  // at once
    step(1);
    // Comes 0.125 s into the fade-out. The hiding still due at its end must be cancelled, or the
    // mask would vanish in the frames that follow.
    m->fadeIn(0.25f, false, 160);
    step(4);  // past the end of the old fade-out
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(m->isSwallowingTouches());
    EXPECT_EQ(m->getDimmingLayer()->getOpacity(), 160);
    // The same for a pending removal.
    const RefPtr<MaskLayer> hold(m);
    m->fadeOutAndRemove(0.25f);
    step(1);
    m->fadeIn(0.25f, false, 100);
    step(4);
    EXPECT_EQ(m->getParent(), scene);
    EXPECT_EQ(m->getDimmingLayer()->getOpacity(), 100);
}

TEST_F(MaskLayerTest, FadeOutLetsTouchesThroughAtOnceAndHidesAfterwards) {
    MaskLayer* m = addMask();
    m->fadeIn(0.25f, false, 180);
    step(2);
    m->fadeOut();
    touch({300, 300});
    EXPECT_EQ(rec.log, "board-began board-moved board-ended ");
    EXPECT_TRUE(m->isVisible());
    step(2);
    EXPECT_TRUE(m->isVisible());  // 0.25 s of 0.3
    // The third frame brings the time to 0.375 s, past the end of the fade.
    step(1);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->getDimmingLayer()->getOpacity(), 0);
    EXPECT_EQ(MaskLayer::getVisibleCount(), 0);
}

TEST_F(MaskLayerTest, KeepsItsPiecesAndDrawsTheDimmingThroughTheStencil) {
    MaskLayer* m = addMask();
    m->addStencil(Vec2(0, 0), Size(10, 10));
    m->fadeIn(0, false, 180);
    step();
    m->removeAllChildren();
    // Removing all children leaves the mask's own dimming layer in place, without which it could
    // not draw or fade.
    EXPECT_EQ(m->getChildrenCount(), 1u);
    Renderer r;
    m->visit(r, AffineTransform::IDENTITY);
    using T = RenderCommand::Type;
    std::vector<T> types;
    for (const auto& c : r.commands()) types.push_back(c.type);
    // The first triangles are the hole's shape, drawn into the stencil; the second are the
    // dimming, drawn through it.
    EXPECT_EQ(types, (std::vector<T>{T::BeginStencil, T::Triangles, T::ApplyStencil, T::Triangles, T::EndStencil}));
    // Inverted, so the dimming covers everything except the hole shapes.
    EXPECT_TRUE(r.commands()[0].inverted);
    EXPECT_FLOAT_EQ(r.commands()[0].alphaThreshold, 0.1f);
    EXPECT_EQ(r.commands()[3].vertices[0].color, Color4B(0, 0, 0, 180));
}

TEST_F(MaskLayerTest, LeavingTheSceneGivesTheCountBack) {
    MaskLayer* m = addMask();
    m->setVisible(true);
    EXPECT_EQ(MaskLayer::getVisibleCount(), 1);
    // The mask leaves while still visible, so the count has to be returned on leaving and not only
    // through setVisible(false).
    m->removeFromParent();
    EXPECT_EQ(MaskLayer::getVisibleCount(), 0);
    // A visible mask never added anywhere counts until it goes.
    {
        RefPtr<MaskLayer> loose = MaskLayer::create(nullptr, 0);
        loose->setVisible(true);
        EXPECT_EQ(MaskLayer::getVisibleCount(), 1);
        // Drops the pool's reference, so the mask dies when the RefPtr goes out of scope at the
        // end of this block. It never entered a scene, so its destruction is what gives the count
        // back.
        AutoreleasePool::current().clear();
    }
    EXPECT_EQ(MaskLayer::getVisibleCount(), 0);
}
