// The shipped tutorial guides followed by the bot through touches, as a
// player follows them: level 1's forced swap, the tap steps of an element
// level, and level 13's guided cast of the red hero's skill on the guide's
// cell. Each guide ends, the lock is off, and the level plays on.
#include <gtest/gtest.h>

#include "board/MatchThreeChessBoard.h"
#include "board/heroes/BoardHeroes.h"
#include "board/view/BoardGuide.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "tools/BotPlayer.h"
#include "tools/GameSession.h"
#include "tools/GameTables.h"
#include "tools/GuidePlayer.h"

namespace {

using namespace larder;

class GuideBotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(openGameData(std::string(LARDER_BINARY_DIR) + "/content-stage", "", &error)) << error;
        GameData::getInstance()->guideLevels.clear();
    }
    void TearDown() override {
        eng::Director::reset();
        GameData::getInstance()->guideLevels.clear();
        GameData::getInstance()->currentLevelId = 0;
        closeGameData();
    }
};

TEST_F(GuideBotTest, TheShippedGuidesAreFollowedToTheirEnd) {
    struct Case {
        int level;
        GuideRequest::Kind first;  // what the guide asks first
        bool skillCast;            // the red hero's skill is cast on the guide's cell
    };
    const Case cases[] = {{1, GuideRequest::Swap, false}, {18, GuideRequest::Tap, false}, {13, GuideRequest::Tap, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameData::getInstance()->currentLevelId = c.level;
        GameConfig config;
        std::string error;
        ASSERT_TRUE(levelRecordFromGameData(c.level, config.record, &error)) << error;
        config.dt = 0.1f;
        config.seed = 3;
        GameSession session;
        ASSERT_TRUE(session.start(config, &error)) << error;
        ASSERT_TRUE(session.waitForInput(2000));
        MatchThreeChessBoard& board = *session.board();
        ASSERT_TRUE(board.guide().isRunning()) << "a guided level";
        EXPECT_TRUE(board.isGuideLock());
        EXPECT_FALSE(board.canPause()) << "no pause while the guide runs";

        // The step's touches are asked for only once its holes are open.
        GuideRequest first = guideRequest(board);
        EXPECT_EQ(first.kind, GuideRequest::Wait);
        for (int frame = 0; frame < 100 && first.kind == GuideRequest::Wait; ++frame) {
            session.step();
            first = guideRequest(board);
        }
        EXPECT_EQ(first.kind, c.first);
        if (c.level == 1) {
            EXPECT_EQ(first.from, MapLocation(4, 3));
            EXPECT_EQ(first.to, MapLocation(4, 4));
        }

        BotPlayer bot(BotPolicy::Greedy, 1);
        int moves = 0;
        for (int turn = 0; turn < 200 && board.guide().isRunning() && !session.isOver(); ++turn) {
            ASSERT_TRUE(session.waitForInput(4000));
            if (session.followGuide()) continue;
            BotMove move;
            ASSERT_TRUE(bot.choose(board, move));
            session.swapByDrag(move.from, move.to);
            session.step();
            ++moves;
        }
        EXPECT_FALSE(board.guide().isRunning()) << "the guide ended";
        EXPECT_FALSE(board.isGuideLock());
        EXPECT_EQ(board.events().count(BoardEventKind::CastSkill) > 0, c.skillCast);
        ASSERT_TRUE(session.waitForInput(4000));
        if (!session.isOver()) EXPECT_TRUE(board.canPause()) << "the level plays on as any other";
    }
}

}  // namespace
