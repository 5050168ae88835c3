// A level in play drawn offscreen with the shipped content: the step
// counter, the score and the goal icons show where the layouts put them.
// Each is found by drawing the same frame with and without it and looking
// for the pixels it changes inside its layout rectangle.
#include "../../sdl/SdlTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL_image.h>
#include <fmt/format.h>

#include "BoardUITestSupport.h"
#include "engine/media/ui/CheckBox.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/TextAtlas.h"
#include "util/RadialProgress.h"

using namespace larder;

namespace {

using boardui_test::LevelRecord;
using larder::MatchThreeChessBoard;
using larder::MatchThreeController;

// Corners in design units, the 720 by 1280 space of the layouts, with y growing upwards. `rectOf`
// sorts the values, so (x0, y0) is the lower left corner.
struct DesignRect {
    float x0, y0, x1, y1;
};

class GameScreenPictureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        eng::FileUtils::setInstance(nullptr);
        ASSERT_TRUE(mountBuiltPackage()) << "build the content first";
        // The game data is a singleton, so what an earlier test left in it would otherwise decide
        // how level 1 starts here.
        GameData* game = GameData::getInstance();
        game->selectedItems.clear();
        game->guideLevels.clear();
        game->spMode = false;
        game->currentLevelId = 1;
    }
    // The base fixture tears down first, then the layout and skeleton caches are emptied, and the
    // package is unmounted last.
    void TearDown() override {
        RenderTest::TearDown();
        eng::ui::LayoutReader::purgeCache();
        SpineDataCache::destroyInstance();
        unmountBuiltPackage();
    }

    // Draws the scene as it stands, without moving time on.
    std::vector<std::uint8_t> still() {
        // A step of zero seconds keeps two calls in a row comparable: they differ only by what the
        // test changed in between. The result is a copy, so the next drawing does not overwrite
        // it.
        director()->step(0);
        drawCommands(*director()->getRenderer());
        return pixels;
    }

    // The node's content rectangle on the screen (design units).
    static DesignRect rectOf(const eng::Node* n) {
        const eng::Size& s = n->getContentSize();
        const eng::Vec2 a = n->convertToWorldSpace({0, 0});
        const eng::Vec2 b = n->convertToWorldSpace({s.width, s.height});
        // A node with a negative scale turns its corners round; sorting them keeps the loops of
        // `changedIn` from running over nothing.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    // Pixels inside `r` that differ between two drawings.
    int changedIn(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const DesignRect& r) const {
        int n = 0;
        // One sample is taken per design unit, whatever the size of the drawing, so the count can
        // be compared with an area in design units.
        for (float y = r.y0; y < r.y1; y += 1)
            for (float x = r.x0; x < r.x1; x += 1) {
                const int px = static_cast<int>(x * static_cast<float>(width) / 720.0f);
                // Rows run downwards from the top while y runs upwards. With a height of 640, y =
                // 1280 gives row 0 and y = 320 gives row 480; y = 0 gives row 640, one past the
                // end, which the next line skips.
                const int py = static_cast<int>((1280.0f - y) * static_cast<float>(height) / 1280.0f);
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const std::size_t i = (static_cast<std::size_t>(py) * width + px) * 4;
                // Alpha is left out. A change of 10 in each colour channel sums to 30 and does not
                // count, 11 in each sums to 33 and does.
                const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
                n += d > 30;
            }
        return n;
    }

    // How much of `node` shows: the pixels it changes in its rectangle.
    int shownPixels(eng::Node* node, const DesignRect& r) {
        // Both pictures are taken at the same moment, so only the node and its children can
        // differ. The node is left visible afterwards, whatever it was before.
        const std::vector<std::uint8_t> with = still();
        node->setVisible(false);
        const std::vector<std::uint8_t> without = still();
        node->setVisible(true);
        return changedIn(with, without, r);
    }

    void savePicture(const std::string& path) {
        // The surface borrows the memory of `pixels` and does not own it: freeing the surface
        // leaves the vector intact.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        if (s) {
            IMG_SavePNG(s, path.c_str());
            SDL_FreeSurface(s);
        }
    }
};

TEST_F(GameScreenPictureTest, StepsScoreAndGoalIconsAreDrawnWhereTheLayoutPutsThem) {
    const DBC* table = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
    ASSERT_NE(table, nullptr);
    LevelRecord r;
    std::string error;
    ASSERT_TRUE(LevelRecord::fromTable(*table, 1, r, &error)) << error;
    MatchThreeController* ctl = MatchThreeController::create(r, 7);
    ASSERT_NE(ctl, nullptr) << MatchThreeChessBoard::getLastError();
    scene->addChild(ctl);
    MatchThreeChessBoard* board = ctl->getBoard();
    // Waits for the board to settle, for at most 600 frames, so that a board that never rests
    // fails the next check and does not hang the test.
    for (int i = 0; i < 600 && (board->isMoving() || !board->getActionList()->isEmpty()); ++i) frame();
    ASSERT_FALSE(board->isMoving());
    frame();
    if (const char* dir = std::getenv("LARDER_PICTURE_DIR")) savePicture(std::string(dir) + "/game-screen.png");

    eng::Node* steps = ctl->getBaseLayer()->findChildByName("bu_shu");
    eng::Node* score = ctl->getBaseLayer()->findChildByName("fen_shu");
    ASSERT_NE(steps, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(steps)->getString(), std::to_string(r.column(LevelRecord::kStepColumn)));
    EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(score)->getString(), "0");
    struct Item {
        std::string what;
        eng::Node* node;
    };
    std::vector<Item> items = {{"step counter", steps}, {"score", score}};
    const auto& goals = board->uiState().goals;
    ASSERT_EQ(goals.size(), board->getRule()->getRules().size());
    // Without a goal the loop below would check no icon and still pass.
    ASSERT_FALSE(goals.empty());
    for (std::size_t k = 0; k < goals.size(); ++k) items.push_back({fmt::format("goal icon {}", k + 1), goals[k].icon.get()});
    for (const Item& item : items) {
        SCOPED_TRACE(item.what);
        const DesignRect rect = rectOf(item.node);
        // Above the board, on the screen, and with something to show.
        EXPECT_GT(rect.y0, MatchThreeController::kBoardY + board->getContentSize().height);
        EXPECT_LT(rect.y1, 1280.5f);
        // With at least 100 square units, the 5 percent asked for below means more than 5 changed
        // samples, not a stray one.
        EXPECT_GT((rect.x1 - rect.x0) * (rect.y1 - rect.y0), 100.0f);
        const float area = (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
        // An icon of 60 by 60 units covers 3600 samples and must change more than 180 of them.
        EXPECT_GT(static_cast<float>(shownPixels(item.node, rect)), area * 0.05f);
    }

    // The ring fills and the first star lights once the score reaches it.
    larder::RadialProgress* ring = board->uiState().scoreRing;
    ASSERT_NE(ring, nullptr);
    // Taken before the score changes, as the picture the filled ring is compared with.
    const std::vector<std::uint8_t> empty = still();
    board->getRule()->addScore(static_cast<int>(r.column(LevelRecord::kTargetScoreColumn)));
    board->updateScoreLabel();
    // The ring grows a percent a frame, so 120 frames are enough to fill it, and the star has time
    // to land and select its box.
    for (int i = 0; i < 120; ++i) frame();
    if (const char* dir = std::getenv("LARDER_PICTURE_DIR")) savePicture(std::string(dir) + "/game-screen-star.png");
    const std::vector<std::uint8_t> filled = still();
    const DesignRect ringRect = rectOf(ring->getTimer());
    EXPECT_GT(changedIn(empty, filled, ringRect), 200);
    EXPECT_TRUE(board->uiState().stars.front().box->isSelected());
    EXPECT_EQ(board->getStarCount(), 1);
}

}  // namespace
