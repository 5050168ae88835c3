// The recipe book and the level validator drawn offscreen by the desktop
// backend from the built package. The checks look where the layout puts
// things: collected parts uncover the dish, parts still to collect are
// covered by their pieces, a collectable part shows its green mark, the
// carousel's middle card; the validator's verdict in red, then in green.
// The frames are written to the build folder (screens/recipe_book.png,
// screens/validator.png) for review and for the README.
#include <fstream>
#include <string>

#include "../support/OffscreenGameTest.h"
#include "app/SceneManager.h"
#include "data/RecipeInfo.h"
#include "engine/core/EventDispatcher.h"
#include "engine/media/ui/Widget.h"
#include "profile/UserData.h"
#include "scenes/RecipeScene.h"
#include "tools/DetectionTmxScene.h"
#include "tools/DeveloperScenes.h"
#include "util/CoverFlowView.h"

using namespace larder;

namespace {

namespace fs = std::filesystem;

class RecipeRenderTest : public OffscreenGameTest {
protected:
    void afterStop() override { RecipeInfo::reset(); }
    void startAt(int scene) {
        larder::StartOptions options = startOptions();
        options.scene = scene;
        startWith(options);
    }
};

bool tan(const Rgba& c) { return c.r > 200 && c.g > 150 && c.g < 235 && c.b > 80 && c.b < 200 && c.r > c.b + 40; }
bool plate(const Rgba& c) { return c.r > 225 && c.g > 225 && c.b > 225; }
bool green(const Rgba& c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }
bool red(const Rgba& c) { return c.r > 190 && c.g < 90 && c.b < 90; }

TEST_F(RecipeRenderTest, TheBookUncoversCollectedPartsAndMarksTheCollectableOne) {
    // Levels 1 to 3 won with all stars; the parts of levels 1 and 2 collected.
    *UserData::getInstance() = UserData();
    UserData* profile = UserData::getInstance();
    profile->setFirstLogin();
    for (int level = 1; level <= 3; ++level) profile->setLevelResult(level, false, 3, 100000 + level);
    profile->setNewestLevelId(false, 4);
    profile->unlockRecipeLevel(1);
    profile->unlockRecipeLevel(2);
    startAt(Recipe);
    for (int i = 0; i < 64 * 5 && running<RecipeScene>() == nullptr; ++i) steps(1);
    RecipeScene* book = running<RecipeScene>();
    ASSERT_NE(book, nullptr);
    steps(64);
    frame(1);
    save("recipe_book.png");

    // The first part is collected: the white plate of the dish shows through where its piece was.
    const eng::Vec2 first = book->getWidget("Pin_Tu_1")->getWorldPosition();
    const eng::Vec2 fourth = book->getWidget("Pin_Tu_4")->getWorldPosition();
    EXPECT_FALSE(book->getLevelCell(0)->isVisible());
    EXPECT_LT(count(first.x - 60, first.y - 70, first.x + 60, first.y + 70, tan), 200) << "no piece over the first part";
    // The fourth part (level 4, not starred) is still covered by its piece.
    EXPECT_GT(count(fourth.x - 60, fourth.y - 70, fourth.x + 60, fourth.y + 70, tan), 1000) << "the piece of the fourth part";
    // The third part is ready: its green mark.
    const eng::Vec2 third = book->getLevelCell(2)->getWorldPosition();
    EXPECT_GT(count(third.x - 60, third.y - 40, third.x + 60, third.y + 40, green), 150) << "the third part's mark";
    // The middle card of the carousel is the first recipe's.
    eng::Node* card = book->getCoverFlow()->getCardByIndex(0);
    EXPECT_FLOAT_EQ(card->getScale(), 1);
    const eng::Vec2 c = card->convertToWorldSpace({card->getContentSize().width / 2, card->getContentSize().height / 2});
    EXPECT_GT(count(c.x - 50, c.y - 50, c.x + 50, c.y + 50, [](const Rgba& p) { return p.r + p.g + p.b < 200; }), 300)
        << "a card of an incomplete recipe is dark";
}

TEST_F(RecipeRenderTest, TheValidatorShowsItsVerdictInRedThenGreen) {
    registerDeveloperScenes();
    startAt(DetectionTmx);
    for (int i = 0; i < 64 * 5 && running<DetectionTmxScene>() == nullptr; ++i) steps(1);
    ASSERT_NE(running<DetectionTmxScene>(), nullptr);
    fs::create_directories(home);
    // A shipped level, and a copy with its "ice" layer hidden.
    const std::string xml = eng::FileUtils::getInstance()->getStringFromFile("level_1.tmx");
    ASSERT_FALSE(xml.empty());
    const std::string hidden = "name=\"ice\"";
    ASSERT_NE(xml.find(hidden), std::string::npos);
    std::string broken = xml;
    broken.replace(broken.find(hidden), hidden.size(), hidden + " visible=\"0\"");
    std::ofstream(home / "level_1_broken.tmx") << broken;
    std::ofstream(home / "level_1.tmx") << xml;

    director()->getEventDispatcher()->dispatchDrop({(home / "level_1_broken.tmx").string()});
    steps(2);
    frame(1);
    save("validator.png");
    EXPECT_GT(count(40, 900, 700, 1240, red), 300) << "the report in red";
    EXPECT_EQ(count(40, 900, 700, 1240, green), 0);

    director()->getEventDispatcher()->dispatchDrop({(home / "level_1.tmx").string()});
    steps(2);
    frame(1);
    EXPECT_GT(count(40, 1000, 700, 1240, green), 100) << "OK in green";
    EXPECT_EQ(count(40, 900, 700, 1240, red), 0);
}

}  // namespace
