// The bot with its heroes' skills and the boosters chosen before a level,
// on a shipped level of the content build: it casts the skills of full
// heroes, its games stay repeatable on any thread, and a chosen booster
// acts at the start.
#include <gtest/gtest.h>

#include <thread>

#include "board/MatchThreeChessBoard.h"
#include "board/heroes/BoardHeroes.h"
#include "board/heroes/MatchThreeActor.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "tools/BotPlayer.h"
#include "tools/GameSession.h"
#include "tools/GameTables.h"
#include "tools/ReplayFile.h"
#include "tools/SkillPlayer.h"

namespace {

using namespace larder;

// A level whose row has all four heroes.
constexpr int kHeroLevel = 14;

class HeroSkillsBotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(openGameData(std::string(LARDER_BINARY_DIR) + "/content-stage", "", &error)) << error;
        GameData::getInstance()->currentLevelId = kHeroLevel;
        ASSERT_TRUE(levelRecordFromGameData(kHeroLevel, config.record, &error)) << error;
        config.seed = 7;
        config.dt = 0.1f;
    }
    void TearDown() override {
        eng::Director::reset();
        GameData::getInstance()->selectedItems.clear();
        GameData::getInstance()->currentLevelId = 0;
        closeGameData();
    }
    GameConfig config;
};

TEST_F(HeroSkillsBotTest, SkillsAreCastAndTheGameIsRepeatable) {
    GameConfig plain = config;
    const GameResult without = playGame(plain, BotPolicy::Greedy, 7, nullptr, true);
    ASSERT_TRUE(without.error.empty()) << without.error;
    EXPECT_EQ(without.skillsCast, 0);

    config.castSkills = true;
    std::vector<ReplayTouch> touches;
    const GameResult a = playGame(config, BotPolicy::Greedy, 7, &touches, true);
    GameResult b;
    std::thread other([&] { b = playGame(config, BotPolicy::Greedy, 7, nullptr, true); });
    other.join();
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_TRUE(a.ended);
    EXPECT_EQ(a.fault, "");
    EXPECT_GT(a.skillsCast, 0) << "full heroes cast their skills";
    EXPECT_EQ(a.skillsCast, b.skillsCast);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_NE(a.hash, without.hash) << "the skills changed the game";

    // The casts are taps on the heroes' skill buttons: the touches alone
    // play the same game again.
    Replay replay;
    replay.level = kHeroLevel;
    replay.config = config;
    replay.config.castSkills = false;
    replay.touches = touches;
    replay.frames = a.frames;
    const ReplayResult again = playReplay(replay);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.ended);
    EXPECT_EQ(again.hash, a.hash);
}

// A player's tap on a full hero's skill button casts its skill, and a tap
// on a hero whose bar is not full does nothing.
TEST_F(HeroSkillsBotTest, ATapOnAFullHerosButtonCastsItsSkill) {
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.start(config, &error)) << error;
    ASSERT_TRUE(session.waitForInput(2000));
    BoardHeroes& heroes = session.board()->heroes();
    eng::Node* freeze = heroes.getActorButton(1);
    ASSERT_NE(freeze, nullptr) << "the hero panel stands beside the board";
    const eng::Vec2 at = freeze->convertToWorldSpace(
        {freeze->getContentSize().width / 2, freeze->getContentSize().height / 2});
    EXPECT_FALSE(freeze->isVisible()) << "no button before the bar is full";
    session.tap(at);
    session.step();
    EXPECT_FALSE(heroes.skills().isFrozen());

    heroes.addEnergy(1, 100000);
    ASSERT_TRUE(heroes.isEnoughEnergy(1));
    EXPECT_TRUE(freeze->isVisible());
    session.tap(at);
    ASSERT_TRUE(session.waitForInput(4000));
    EXPECT_TRUE(heroes.skills().isFrozen()) << "the freeze was cast by the tap";
    EXPECT_FALSE(heroes.isEnoughEnergy(1)) << "and spent the bar";
}

TEST_F(HeroSkillsBotTest, TheCrossGoesWhereItHitsMost) {
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.start(config, &error)) << error;
    ASSERT_TRUE(session.waitForInput(2000));
    const MatchThreeChessBoard& board = *session.board();
    const MapLocation cell = SkillPlayer::crossCell(board);
    ASSERT_TRUE(board.isValidLocation(cell));
    auto hits = [&](const MapLocation& at) {
        int n = 0;
        for (const auto& item : board.heroes().skills().crossItems(at)) {
            const MatchThreeTile* t = board.tileAt(item.location);
            n += (t ? 1 : 0) + (t && t->isLocked() ? 2 : 0) + board.getIceLevel(item.location);
        }
        return n;
    };
    for (int x = 0; x < MatchThreeChessBoard::kColumns; ++x)
        for (int y = 0; y < MatchThreeChessBoard::kRows; ++y)
            if (board.isValidLocation({x, y})) EXPECT_LE(hits({x, y}), hits(cell)) << x << "," << y;
}

// The boosters are the board's from the moment it is made, so that games
// side by side each present their own; 7 adds three steps, 9 fills every hero.
TEST_F(HeroSkillsBotTest, ChosenBoostersActAtTheStart) {
    struct Case {
        std::vector<int> boosters;
        int extraSteps;
        bool full;
    };
    for (const Case& c : {Case{{}, 0, false}, Case{{7}, 3, false}, Case{{9, 7}, 3, true}, Case{{9}, 0, true}}) {
        SCOPED_TRACE(c.boosters.size());
        config.boosters = c.boosters;
        GameSession session;
        std::string error;
        ASSERT_TRUE(session.start(config, &error)) << error;
        EXPECT_TRUE(GameData::getInstance()->selectedItems.empty()) << "taken by the board";
        ASSERT_TRUE(session.waitForInput(4000));
        session.step(40);  // the energy balls land
        ASSERT_TRUE(session.waitForInput(4000));
        const int steps = static_cast<int>(config.record.column(LevelRecord::kStepColumn));
        EXPECT_EQ(session.board()->getSteps(), steps + c.extraSteps);
        for (int i = 0; i < BoardHeroes::kHeroes; ++i)
            if (session.board()->heroes().actorAt(i))
                EXPECT_EQ(session.board()->heroes().isEnoughEnergy(i), c.full) << "hero " << i;
    }
}

}  // namespace
