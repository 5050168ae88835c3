// The built art drawn by the desktop backend offscreen: the cover scene of
// the real start-up flow, and the game screen put together from the shipped
// layouts, lattice frames and food skeletons. Each check is about what a
// player sees (a food's colour at its cell, the title on the cover). The
// frames are also written to the build folder (screens/*.png) for review.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "../support/OffscreenGameTest.h"
#include "start/GameStart.h"
#include "app/SceneManager.h"
#include "archive/AsyncJob.h"
#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "data/GameText.h"
#include "app/AppInit.h"
#include "scenes/CoverScene2.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/RandomSource.h"
#include "engine/media/Sprite.h"
#include "engine/media/Label.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/CheckBox.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/TextAtlas.h"
#include "util/RadialProgress.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace {

class ScreenRenderTest : public OffscreenGameTest {
protected:
    // Distinct colours on a coarse grid: a blank or nearly blank screen has few.
    int colourVariety() const {
        std::set<int> seen;
        for (float y = 8; y < 1280; y += 16)
            for (float x = 8; x < 720; x += 16) {
                const Rgba c = at(x, y);
                seen.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
            }
        return static_cast<int>(seen.size());
    }
};

TEST_F(ScreenRenderTest, TheCoverShowsItsPictureAndTitle) {
    ASSERT_NO_FATAL_FAILURE(startWith(startOptions()));
    stepUntil([] { return SceneManager::getInstance()->getCurrentSceneTag() == 2; }, 600);
    ASSERT_EQ(SceneManager::getInstance()->getCurrentSceneTag(), 2);
    steps(64 * 3);
    frame(1);
    save("cover.png");
    EXPECT_GT(colourVariety(), 60);
    // The yellow title stands in the upper part of the picture.
    int yellow = 0;
    for (float y = 940; y < 1060; y += 4)
        for (float x = 100; x < 620; x += 4) {
            const Rgba c = at(x, y);
            yellow += c.r > 220 && c.g > 200 && c.b < 130;
        }
    EXPECT_GT(yellow, 200);
}

struct FoodLook {
    int colour;
    bool (*looks)(const Rgba&);
};

const FoodLook kFoods[] = {
    {1, [](const Rgba& c) { return c.b > c.r + 60 && c.b > c.g + 30; }},                 // blue
    {2, [](const Rgba& c) { return c.r > 200 && c.g > 160 && c.b < 120; }},               // yellow
    {3, [](const Rgba& c) { return c.r > 170 && c.r > c.g + 100 && c.r > c.b + 100; }},  // red
    {4, [](const Rgba& c) { return c.r > c.g + 40 && c.b > c.g + 60; }},                  // purple
    {5, [](const Rgba& c) { return c.g > c.r + 40 && c.g > c.b + 40; }},                  // green
    {6, [](const Rgba& c) { return c.r > c.b + 50 && c.g > c.b + 10 && c.r < 220 && c.g < 170; }},  // brown
};

struct Special {
    int x, y;
    const char* mark;
    const char* backdrop;
    float rotation;
};
const Special kSpecials[] = {
    {4, 4, "hengshu", "FG_4", 0}, {6, 2, "baozha", "di", 0}, {1, 3, "wanneng", "di", 0}, {7, 6, "shandian", "FG_2", 0},
    {2, 1, "hengshu", "FG_6", 90},
};
bool isSpecialCell(int x, int y) {
    for (const Special& s : kSpecials)
        if (s.x == x && s.y == y) return true;
    return x == 2 && y == 6;  // under the selection frame
}

// The built package mounted, with the board's sheets loaded.
bool mountPackage() {
    auto* files = eng::FileUtils::getInstance();
    const std::string package = std::string(LARDER_BINARY_DIR) + "/package/";
    files->setPackagePath(package);
    files->setDefaultResourceRootPath(package);
    if (!MPQFileUtils::initMPQFileUtils(package + "data.mpq")) return false;
    for (const std::string& p : MPQFileUtils::gameSearchPaths()) eng::FileUtils::getInstance()->addSearchPath(p);
    auto* frames = eng::SpriteFrameCache::getInstance();
    return frames->addSpriteFramesWithFile("elements.plist") && frames->addSpriteFramesWithFile("bases.plist");
}

// The lattice of a full 9 x 9 board: one corner piece per lattice point (its
// edges run through the middle of the cells), one cell picture per cell.
bool addLattice(eng::Node* board) {
    for (int py = 0; py <= 9; ++py)
        for (int px = 0; px <= 9; ++px) {
            auto cell = [&](int x, int y) { return x >= 0 && x < 9 && y >= 0 && y < 9; };
            const int code = (cell(px - 1, py) ? 8 : 0) | (cell(px, py) ? 4 : 0) | (cell(px - 1, py - 1) ? 2 : 0) |
                             (cell(px, py - 1) ? 1 : 0);
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("base_0_" + std::to_string(code) + ".png");
            if (!s) return false;
            s->setPosition({px * 80.0f, 720.0f - py * 80.0f});
            board->addChild(s, 0);
        }
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("base.png");
            if (!s) return false;
            s->setPosition({x * 80.0f + 40, 720.0f - (y + 1) * 80.0f + 40});
            board->addChild(s, 1);
        }
    return true;
}

// The game screen of a level in play, from the shipped files: the three
// layouts, the scene pictures, the lattice and a board of food skeletons.
eng::Node* buildGameScreen(int colours[9][9]) {
    if (!mountPackage()) return nullptr;

    eng::Node* screen = eng::Node::create();
    eng::Node* base = eng::ui::LayoutReader::createNode("BaseLayer.csb", eng::Size(720, 1280));
    eng::Node* rule = eng::ui::LayoutReader::createNode("RuleLayer.csb", eng::Size(720, 1280));
    eng::Node* actor = eng::ui::LayoutReader::createNode("ActorLayer.csb", eng::Size(720, 1280));
    if (!base || !rule || !actor) return nullptr;
    screen->addChild(base, 0);
    screen->addChild(actor, 3);
    screen->addChild(rule, 5);
    if (eng::Sprite* top = eng::Sprite::create("ZD_up_bg_1.png")) {
        top->setAnchorPoint({0, 1});
        base->findChildByName("bei_jing")->addChild(top);
    }
    if (eng::Sprite* roof = eng::Sprite::create("up_wuding_1.png")) base->findChildByName("zhe_gai_1")->addChild(roof);
    if (eng::Sprite* floor = eng::Sprite::create("zd_di_1.png")) {
        floor->setAnchorPoint({0, 0});
        base->findChildByName("di_ceng")->addChild(floor);
    }

    // The heads-up band of a level with three goals, a third of the way to
    // the full score, two heroes beside the board.
    const char* goals[] = {"goal_red.png", "goal_blue.png", "goal_ice.png"};
    const char* counts[] = {"18", "12", "9"};
    for (int k = 1; k <= 3; ++k) {
        eng::Node* slot = rule->findChildByName("juanzhou_" + std::to_string(k));
        eng::Node* place = rule->findChildByName("Node_3_" + std::to_string(k));
        auto* icon = dynamic_cast<eng::ui::ImageView*>(slot ? slot->findChildByName("tubiao") : nullptr);
        auto* count = dynamic_cast<eng::ui::TextAtlas*>(slot ? slot->findChildByName("shuzi") : nullptr);
        if (!place || !icon || !count || !icon->loadTexture(goals[k - 1], eng::ui::TextureResType::PLIST)) return nullptr;
        slot->getParent()->setPosition(place->getPosition());
        slot->setOpacity(255);
        icon->setOpacity(255);
        count->setString(counts[k - 1]);
    }
    if (auto* steps = dynamic_cast<eng::ui::TextAtlas*>(base->findChildByName("bu_shu"))) steps->setString("18");
    if (auto* score = dynamic_cast<eng::ui::TextAtlas*>(base->findChildByName("fen_shu"))) score->setString("4250");
    larder::RadialProgress* ring = larder::RadialProgress::create();
    eng::Node* ringHolder = base->findChildByName("jing_du_tiao");
    if (!ring || !ringHolder) return nullptr;
    ringHolder->addChild(ring);
    ring->getTimer()->setPercentage(larder::RadialProgress::getRealPercentage(40));
    const float starAt[] = {30, 60, 100};
    for (int i = 0; i < 4; ++i) {
        auto* box = dynamic_cast<eng::ui::CheckBox*>(base->findChildByName("CheckBox_star_" + std::to_string(i + 1)));
        if (!box) return nullptr;
        box->setVisible(i < 3);
        if (i < 3) {
            box->setPosition(larder::RadialProgress::getPercentagePositionStar(starAt[i]));
            box->setSelected(starAt[i] <= 40);
        }
    }
    for (int h = 1; h <= 2; ++h) {
        eng::Node* at = actor->findChildByName("zhu_jue_wei_zhi_" + std::to_string(h * 2 - 1));
        const std::string file = "zhujue_" + std::to_string(h * 2 - 1);
        eng::SkeletonAnimation* hero =
            SpineDataCache::getInstance()->createAnimationWithBinary(file + ".skel", file + ".atlas", 0.33f);
        if (!at || !hero) return nullptr;
        hero->setAnimation(0, "daiji", true);
        hero->setPosition(at->getPosition());
        actor->addChild(hero, 5);
    }
    for (int k = 1; k <= 3; ++k) {  // the judges of the three goals, at the game's scale
        eng::Node* at = base->findChildByName("cai_pan_wei_zhi_3_" + std::to_string(k));
        const std::string file = "pw_" + std::to_string(k);
        eng::SkeletonAnimation* judge =
            SpineDataCache::getInstance()->createAnimationWithBinary(file + ".skel", file + ".atlas", 0.4f);
        if (!at || !judge) return nullptr;
        judge->setAnimation(0, "daiji", true);
        at->addChild(judge);
    }

    eng::Node* board = eng::Node::create();
    board->setPosition({0, 220});
    screen->addChild(board, 1);
    if (!addLattice(board)) return nullptr;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const eng::Vec2 centre{x * 80.0f + 40, 720.0f - (y + 1) * 80.0f + 40};
            eng::SkeletonAnimation* food =
                SpineDataCache::getInstance()->createAnimationWithBinary("shicai.skel", "shicai.atlas", 1.0f);
            if (!food) return nullptr;
            food->setSkin(x == 1 && y == 3 ? std::string("5_0") : "1_" + std::to_string(colours[y][x]));
            food->setAnimation(0, "tingzhi", true);
            food->setPosition(centre);
            board->addChild(food, 2);
        }
    // Special tiles with their marks, and the selection frame, as in play.
    for (const Special& sp : kSpecials) {
        const eng::Vec2 at{sp.x * 80.0f + 40, 720.0f - (sp.y + 1) * 80.0f + 40};
        if (sp.backdrop) {
            eng::SkeletonAnimation* back = SpineDataCache::getInstance()->createAnimationWithBinary("icon.skel", "icon.atlas", 1);
            if (!back) return nullptr;
            back->setAnimation(0, sp.backdrop, true);
            back->setPosition(at);
            board->addChild(back, 1);
        }
        eng::SkeletonAnimation* mark = SpineDataCache::getInstance()->createAnimationWithBinary("icon.skel", "icon.atlas", 1);
        if (!mark) return nullptr;
        mark->setAnimation(0, sp.mark, true);
        mark->setPosition(at);
        mark->setRotation(sp.rotation);
        board->addChild(mark, 3);
    }
    if (eng::SkeletonAnimation* sel =
            SpineDataCache::getInstance()->createAnimationWithBinary("xuan_zhong_kuang.skel", "xuan_zhong_kuang.atlas", 1)) {
        sel->setAnimation(0, "animation", true);
        sel->setPosition({2 * 80 + 40, 720 - 7 * 80 + 40});
        board->addChild(sel, 4);
    }
    return screen;
}

TEST_F(ScreenRenderTest, EveryFoodShowsItsColourAtItsCellOnTheGameScreen) {
    int colours[9][9];
    eng::RandomSource random(11);
    for (auto& row : colours)
        for (int& c : row) c = random.randomInt(1, 6);
    for (int c = 1; c <= 6; ++c) colours[8][c - 1] = c;  // every food at least once, on the bottom row
    eng::Node* screen = buildGameScreen(colours);
    ASSERT_NE(screen, nullptr) << eng::ui::LayoutReader::getLastError();
    scene->addChild(screen);
    frame(30);
    save("game.png");
    EXPECT_GT(colourVariety(), 60);
    // The score ring at 40 %: its arc shows in colour up to the score and not
    // beyond, so the picture follows the ring timer's sweep.
    eng::Node* ringNode = screen->findChildByName("jing_du_tiao");
    ASSERT_NE(ringNode, nullptr);
    const eng::Vec2 centre = ringNode->convertToWorldSpace({88, -38});
    auto ringAt = [&](float percent) {
        const float a = eng::degreesToRadians(227 + 1.69f * percent);
        // off the arc's centre line, which carries a pale shine
        return at(centre.x + 55 * std::cos(a), centre.y + 55 * std::sin(a));
    };
    auto lit = [](const Rgba& c) { return c.r > 200 && c.g > 60 && c.b < 110; };
    for (float p : {5.0f, 20.0f, 35.0f}) EXPECT_TRUE(lit(ringAt(p))) << p << "%: " << ringAt(p);
    // beyond the score, and before the ring's start (where a picture drawn
    // off the timer's sweep would show at any score)
    for (float p : {55.0f, 75.0f, 95.0f, -20.0f}) EXPECT_FALSE(lit(ringAt(p))) << p << "%: " << ringAt(p);
    // Each goal slot shows its goal's picture: tomato red, blueberry blue.
    auto slotCentre = [&](int k) {
        eng::Node* n = screen->findChildByName("Node_3_" + std::to_string(k));
        return n->getParent()->convertToWorldSpace(n->getPosition());
    };
    int red = 0, blue = 0;
    for (float dy = -14; dy <= 14; dy += 4)
        for (float dx = -14; dx <= 14; dx += 4) {
            const eng::Vec2 a = slotCentre(1), b = slotCentre(2);
            red += kFoods[2].looks(at(a.x + dx, a.y + dy));
            blue += kFoods[0].looks(at(b.x + dx, b.y + dy));
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    for (const FoodLook& food : kFoods) {
        int seen = 0, right = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                if (colours[y][x] != food.colour || isSpecialCell(x, y)) continue;
                ++seen;
                // Just below the centre: the body, clear of the highlight.
                right += food.looks(at(x * 80.0f + 40, 220 + 720.0f - (y + 1) * 80.0f + 36));
            }
        ASSERT_GT(seen, 0) << food.colour;
        EXPECT_EQ(right, seen) << "colour " << food.colour << ": " << at(40.0f * (2 * food.colour - 1), 256);
    }
}

TEST_F(ScreenRenderTest, TheBoardsLatticeShowsNoSeamsInAScaledWindow) {
    // A window not 1:1 with the design (nor an exact half), as a 1080-pixel
    // screen gives: the lattice pieces' edges, through the middle of every
    // cell, fall at fractions of a pixel.
    open(708, 1260);
    ASSERT_TRUE(mountPackage());
    // A light backdrop, as the screen behind the board is: a gap between
    // two pieces would show as a light line.
    scene->addChild(eng::LayerColor::create(eng::Color4B(250, 246, 236, 255)));
    eng::Node* board = eng::Node::create();
    board->setPosition({0, 220});
    scene->addChild(board);
    ASSERT_TRUE(addLattice(board));
    frame(1);
    save("lattice-708x1260.png");
    const float s = static_cast<float>(width) / 720;
    auto grey = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return pixels[i] + pixels[i + 1] + pixels[i + 2];
    };
    // Along each line through the middle of a column of cells, a pixel
    // standing out lighter than the pixels on both sides of it is a seam.
    int seams = 0, looked = 0;
    for (int k = 0; k < 9; ++k) {
        const int centre = static_cast<int>((40 + 80 * k) * s);
        for (int y = static_cast<int>((1280 - 220 - 710) * s); y < static_cast<int>((1280 - 220 - 10) * s); ++y)
            for (int x = centre - 2; x <= centre + 2; ++x) {
                ++looked;
                const int here = grey(x, y);
                seams += here > grey(x - 2, y) + 45 && here > grey(x + 2, y) + 45;
            }
    }
    // ... and the same across each row of cells.
    for (int k = 0; k < 9; ++k) {
        const int centre = static_cast<int>((1280 - 220 - (40 + 80 * k)) * s);
        for (int x = static_cast<int>(10 * s); x < static_cast<int>(710 * s); ++x)
            for (int y = centre - 2; y <= centre + 2; ++y) {
                ++looked;
                const int here = grey(x, y);
                seams += here > grey(x, y - 2) + 45 && here > grey(x, y + 2) + 45;
            }
    }
    EXPECT_GT(looked, 10000);
    EXPECT_LT(seams, looked / 200) << seams << " of " << looked << " pixels stand out as light lines";
}

// A node's box in world coordinates (upright nodes: two corners suffice).
eng::Rect worldBox(const eng::Node* n) {
    const eng::Rect local = n->getBoundingBox();
    const eng::Node* parent = n->getParent();
    const eng::Vec2 a = parent->convertToWorldSpace({local.getMinX(), local.getMinY()});
    const eng::Vec2 b = parent->convertToWorldSpace({local.getMaxX(), local.getMaxY()});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

float distanceTo(const eng::Vec2& p, const eng::Rect& r) {
    const float dx = std::max({r.getMinX() - p.x, 0.0f, p.x - r.getMaxX()});
    const float dy = std::max({r.getMinY() - p.y, 0.0f, p.y - r.getMaxY()});
    return std::hypot(dx, dy);
}

TEST_F(ScreenRenderTest, TheScoreRingsStarsStayClearOfItsWordAndASixDigitScore) {
    ASSERT_TRUE(mountPackage());
    eng::Node* base = eng::ui::LayoutReader::createNode("BaseLayer.csb", eng::Size(720, 1280));
    ASSERT_NE(base, nullptr) << eng::ui::LayoutReader::getLastError();
    scene->addChild(base);
    auto* score = dynamic_cast<eng::ui::TextAtlas*>(base->findChildByName("fen_shu"));
    eng::Node* panel = base->findChildByName("fen_shu_di");
    eng::Node* steps = base->findChildByName("bu_shu_di");
    eng::Node* goals = base->findChildByName("mu_biao_di");
    ASSERT_TRUE(score && panel && steps && goals);
    score->setString("888888");
    // The word "SCORE" on the plate (170 x 170): 19-pixel capitals whose
    // baseline is 70 pixels from the plate's top, some 68 pixels wide.
    const eng::Vec2 wordLow = panel->getParent()->convertToWorldSpace(
        panel->getPosition() + eng::Vec2(-36, 85 - 72));
    const eng::Rect word(wordLow.x, wordLow.y, 72, 22);
    const eng::Rect digits = worldBox(score);
    EXPECT_GT(digits.size.width, 100) << "six digits are laid out";
    for (int i = 1; i <= 3; ++i) {
        auto* box = dynamic_cast<eng::ui::CheckBox*>(base->findChildByName("CheckBox_star_" + std::to_string(i)));
        ASSERT_NE(box, nullptr);
        // A star may stand anywhere on the ring, from an empty score to the full one.
        for (float percent = 0; percent <= 100; percent += 2.5f) {
            SCOPED_TRACE(std::to_string(i) + " at " + std::to_string(percent) + "%");
            box->setPosition(larder::RadialProgress::getPercentagePositionStar(percent));
            const eng::Rect star = worldBox(box);
            EXPECT_GT(star.size.width, 25) << "a star is still a star";
            // The star's points reach a circle 2 pixels of 64 inside its picture.
            const eng::Vec2 centre(star.getMidX(), star.getMidY());
            const float reach = star.size.width / 2 * 30 / 32;
            EXPECT_GT(distanceTo(centre, word), reach) << centre.x << "," << centre.y;
            EXPECT_GT(distanceTo(centre, digits), reach) << centre.x << "," << centre.y;
            EXPECT_FALSE(star.intersectsRect(worldBox(steps)));
            EXPECT_FALSE(star.intersectsRect(worldBox(goals)));
        }
    }
}

TEST_F(ScreenRenderTest, TheOpeningComicCoversTheScreenAndEachPanelHasItsCharacters) {
    ASSERT_TRUE(mountPackage());
    // Magenta behind it stands for the cover: none of it may show.
    scene->addChild(eng::LayerColor::create(eng::Color4B(255, 0, 255, 255)));
    eng::SkeletonAnimation* comic =
        SpineDataCache::getInstance()->createAnimationWithBinary("manhua.skel", "manhua.atlas", 1.0f);
    ASSERT_NE(comic, nullptr);
    comic->setPosition(360, 0);
    comic->setAnimation(0, "dongzuo", false);
    scene->addChild(comic);
    frame(3 * 60);  // past its end (2 s): the last pose holds
    save("comic.png");
    // The captions, from the game text, where the cover puts them: each
    // stays inside its own panel.
    larder::DBCManage::getInstance()->initial(larder::kTableCatalogue);
    larder::initGameText(larder::kTextTable);
    for (int k = 0; k < CoverScene2::kComicPanels; ++k) {
        const CoverScene2::ComicCaption& place = CoverScene2::kComicCaptions[k];
        const std::string text = larder::getGameText(CoverScene2::kComicCaptionText + k);
        SCOPED_TRACE(text);
        ASSERT_FALSE(text.empty());
        eng::Label* caption = eng::Label::createWithSystemFont(text, "", 30);
        ASSERT_NE(caption, nullptr);
        caption->setMaxLineWidth(place.width);
        caption->setAlignment(eng::TextHAlignment::CENTER);
        caption->setTextColor(eng::Color4B(90, 58, 26, 255));
        caption->setPosition(place.x, place.y);
        comic->addChild(caption);
        const eng::Rect box = worldBox(caption);
        const float panelY = 1000 - 380.0f * static_cast<float>(k);
        const eng::Rect panel(40, panelY - 172, 640, 344);  // inside the frame's stroke
        EXPECT_TRUE(panel.containsPoint({box.getMinX(), box.getMinY()}) &&
                    panel.containsPoint({box.getMaxX(), box.getMaxY()}))
            << box.getMinX() << "," << box.getMinY() << " - " << box.getMaxX() << "," << box.getMaxY();
    }
    frame(1);
    save("comic-captions.png");
    int behind = 0;
    for (float y = 2; y < 1280; y += 4)
        for (float x = 2; x < 720; x += 4) behind += near(at(x, y), Rgba{255, 0, 255, 255}, 40);
    EXPECT_EQ(behind, 0) << "the cover shows through the comic";
    // Each panel (640 x 360, centred at these heights) holds more than its
    // own flat tint: its characters.
    const struct {
        float y;
        Rgba tint;
    } panels[] = {{1000, {0xff, 0xe0, 0xa0, 255}}, {620, {0xc8, 0xf0, 0xa0, 255}}, {240, {0xc8, 0xd8, 0xff, 255}}};
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.y);
        int looked = 0, other = 0;
        for (float y = panel.y - 160; y < panel.y + 160; y += 4)
            for (float x = 60; x < 660; x += 4) {
                ++looked;
                other += !near(at(x, y), panel.tint, 12);
            }
        EXPECT_GT(other, looked / 20) << "a panel with nothing in it";
        EXPECT_LT(other, looked * 7 / 8) << "the panel itself shows";
    }
}

}  // namespace
