/*
 * Deals a 9 by 9 board of coloured tiles from the director's random source and steps it frame by
 * frame, folding the node tree into one number per frame so that two runs can be compared without
 * drawing. The board keeps no grid of its own: a tile's tag is its cell number, and both the pulse
 * timer and the touch listener find their tile through it. The random source must be seeded before
 * the board is created, because init already draws the colours.
 */
#include "host/desktop/EngineDemo.h"

#include <cstring>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace larder {

namespace {

// Nine cells of 80 span 720 across, and the rows run from y 280 up to 1000.
constexpr int kColumns = 9;
constexpr int kRows = 9;
constexpr float kCell = 80;
constexpr float kLeft = 0;
constexpr float kBottom = 280;

const eng::Color4B kFoodColours[] = {{60, 120, 230, 255}, {240, 210, 50, 255}, {220, 60, 50, 255},
                                     {150, 70, 200, 255}, {70, 190, 80, 255},  {140, 90, 50, 255}};

// Carries on from the value in h, so the order of calls counts. It reads raw bytes: floats must
// match bit for bit, and a struct with padding would bring in bytes of no fixed value.
void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;  // FNV-1a
    }
}

void hashTree(eng::Node* node, std::uint64_t& h) {
    const float values[] = {node->getPositionX(), node->getPositionY(), node->getScaleX(), node->getScaleY(),
                            node->getRotation()};
    mix(h, values, sizeof values);
    const std::uint8_t extra[] = {node->getDisplayedOpacity(), node->getDisplayedColor().r,
                                  node->getDisplayedColor().g, node->getDisplayedColor().b,
                                  static_cast<std::uint8_t>(node->isVisible())};
    mix(h, extra, sizeof extra);
    // Siblings are sorted before the walk because the hash depends on the order in which they are
    // visited.
    node->sortAllChildren();
    for (eng::Node* c : node->getChildren()) hashTree(c, h);
}

// Cell (0, 0) has its centre at (40, 320) and cell (8, 8) at (680, 960).
eng::Vec2 cellCentre(int col, int row) { return {kLeft + kCell * (col + 0.5f), kBottom + kCell * (row + 0.5f)}; }

class DemoBoard : public eng::Layer {
public:
    static DemoBoard* create() { return eng::createAndInit<DemoBoard>(); }

    bool init() override {
        if (!Layer::init()) return false;
        eng::RandomSource* rnd = eng::Director::getInstance()->getRandom();
        addChild(eng::LayerGradient::create({250, 240, 220, 255}, {230, 190, 150, 255}), -1);
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                // One draw per tile, row by row: another loop order or an extra draw would deal a
                // different board from the same seed. The bound 5 is the last index of
                // kFoodColours.
                auto colour = kFoodColours[rnd->randomInt(0, 5)];
                auto* tile = eng::LayerColor::create(colour, kCell - 8, kCell - 8);
                tile->setIgnoreAnchorPointForPosition(false);
                tile->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
                eng::Vec2 target = cellCentre(col, row);
                // Row 0 starts at y 1400 and row 8 at 1720, well above the cells they fall to.
                tile->setPosition(target.x, 1400 + row * 40.0f);
                // Tags run from 0 to 80; column 3 of row 2 gets 21. pushTileAt has to use the same
                // formula.
                addChild(tile, 1, row * kColumns + col);
                // The wait grows along the diagonal, from none at (0, 0) to 0.32 s at (8, 8), so
                // the last tile lands after about 0.92 s.
                tile->runAction(eng::Sequence::create(
                    {eng::DelayTime::create(0.02f * static_cast<float>(col + row)),
                     eng::EaseBackOut::create(eng::MoveTo::create(0.6f, target))}));
            }
        }
        schedule([this](float) { pulseRandomTile(); }, 0.5f, "pulse");
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return pushTileAt(t->getLocation()); };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        return true;
    }

    std::size_t claimed = 0;

private:
    void pulseRandomTile() {
        eng::RandomSource* rnd = eng::Director::getInstance()->getRandom();
        // The number is drawn before the tile is looked at, so a skipped pulse uses up as much of
        // the random sequence as a played one.
        eng::Node* tile = getChildByTag(rnd->randomInt(0, kColumns * kRows - 1));
        if (!tile || tile->getNumberOfRunningActions() > 0) return;
        tile->runAction(eng::Sequence::create({eng::EaseSineOut::create(eng::ScaleTo::create(0.15f, 1.2f)),
                                               eng::EaseSineIn::create(eng::ScaleTo::create(0.15f, 1.0f))}));
    }

    bool pushTileAt(eng::Vec2 p) {
        const int col = static_cast<int>((p.x - kLeft) / kCell);
        const int row = static_cast<int>((p.y - kBottom) / kCell);
        // The casts cut towards zero: a tap at y 250 gives -0.375 and so row 0, which only the
        // test on p.y turns away.
        if (col < 0 || col >= kColumns || row < 0 || row >= kRows || p.y < kBottom) return false;
        eng::Node* tile = getChildByTag(row * kColumns + col);
        if (!tile) return false;
        ++claimed;
        // A drop or pulse may be cut off halfway, so scale and place are put right first; the hop
        // moves by (0, 0) and would otherwise end wherever the tile was caught.
        tile->stopAllActions();
        tile->setScale(1);
        tile->setPosition(cellCentre(col, row));
        tile->runAction(eng::Sequence::create({eng::JumpBy::create(0.4f, {0, 0}, 30, 1),
                                               eng::RotateBy::create(0.2f, 90)}));
        return true;
    }
};

}  // namespace

eng::Scene* createEngineDemoScene(std::uint32_t seed) {
    eng::Director::getInstance()->getRandom()->seed(seed);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(DemoBoard::create());
    return scene;
}

DemoRun runEngineDemo(std::uint32_t seed, int frames, const std::vector<DemoTap>& taps) {
    eng::Director* director = eng::Director::getInstance();
    director->getRandom()->seed(seed);
    eng::Scene* scene = eng::Scene::create();
    DemoBoard* board = DemoBoard::create();
    scene->addChild(board);
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    // Holds the board until the return, since claimed is read after the last frame.
    eng::RefPtr<DemoBoard> keep(board);

    DemoRun run;
    std::size_t nextTap = 0;
    for (int f = 0; f < frames; ++f) {
        // Taps must be sorted by frame. With frames 5 and then 3, the second never matches and
        // holds back all taps after it.
        for (; nextTap < taps.size() && taps[nextTap].frame == f; ++nextTap) {
            auto* events = director->getEventDispatcher();
            // Press and release both go out before the step, so the tap already shows in this
            // frame's hash.
            events->dispatchTouch(eng::EventTouch::Code::Began, 0, taps[nextTap].location);
            events->dispatchTouch(eng::EventTouch::Code::Ended, 0, taps[nextTap].location);
        }
        director->step(1.0f / 60);
        // Each frame starts from the same value, so its hash depends on that frame's tree alone.
        std::uint64_t h = 1469598103934665603ull;
        if (director->getRunningScene()) hashTree(director->getRunningScene(), h);
        run.frameHashes.push_back(h);
    }
    run.tapsClaimed = board->claimed;
    return run;
}

}  // namespace larder
