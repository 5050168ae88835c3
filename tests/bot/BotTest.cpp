// Whole games played by the autoplay player on the fixture levels: replays
// reproduce them, on one thread or several; every game ends; no tile is
// ever lost from the grid's bookkeeping.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "board/MatchThreeChessBoard.h"
#include "data/DBCManage.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/media/audio/SimpleAudioEngine.h"
#include "tools/BotPlayer.h"
#include "tools/GameTables.h"
#include "tools/LevelFixture.h"
#include "tools/ReplayFile.h"

namespace {

using namespace larder;

// Plays complete games without a person and compares what comes out, chiefly the hash of the
// finished game. A config from the fixture folder and a bot seed go into a game; its touches,
// frame count and hash go into a replay, which must reach the same hash from the touches. Other
// tests run batches on several threads, look at the sounds asked for, open the built game tables,
// and feed in broken replays and level files that must be refused with a reason.
const std::string kLevels = std::string(LARDER_TEST_DATA) + "/bot";

// The file utilities, the table cache and the director are shared by the whole process, so they
// are reset around each test: SetUp points the file root at the fixture folder, and TearDown drops
// what a test has set up.
class BotTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::setInstance(nullptr);
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(kLevels + "/");
        eng::FileUtils::getInstance()->setSearchPaths({""});
        DBCManage::release();
    }
    void TearDown() override {
        eng::Director::reset();
        eng::FileUtils::setInstance(nullptr);
    }
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. A
    // level that fails to load is therefore reported, but its config still goes back to the
    // caller.
    static GameConfig level(int n, int seed, float dt) {
        GameConfig c;
        std::string error;
        EXPECT_TRUE(loadLevelFixture(kLevels, n, c.record, &error)) << error;
        c.seed = seed;
        c.dt = dt;
        return c;
    }
};

// The game fills the replay's touches through the pointer while it runs; frames and hash can be
// copied only afterwards. The result goes out by reference too, so that the caller can check that
// the game ended without an error before relying on the replay.
Replay recordGame(const GameConfig& c, BotPolicy policy, std::uint32_t botSeed, GameResult& result) {
    Replay r;
    r.level = c.record.id;
    r.config = c;
    result = playGame(c, policy, botSeed, &r.touches);
    r.frames = result.frames;
    r.hash = result.hash;
    return r;
}

TEST_F(BotTest, ReplayFileReproducesTheGame) {
    for (float dt : {1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        GameResult played;
        const Replay recorded = recordGame(level(1, 11, dt), BotPolicy::Greedy, 11, played);
        ASSERT_TRUE(played.error.empty()) << played.error;
        ASSERT_TRUE(played.ended);
        ASSERT_GT(recorded.touches.size(), 3u);
        Replay loaded;
        std::string error;
        ASSERT_TRUE(replayFromJson(replayToJson(recorded), loaded, &error)) << error;
        // Playing the same loaded replay twice shows that the first run leaves nothing behind that
        // changes the second.
        for (int run = 0; run < 2; ++run) {
            const ReplayResult r = playReplay(loaded);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_TRUE(r.ended);
            EXPECT_EQ(r.hash, played.hash);
            EXPECT_EQ(r.frames, played.frames);
        }
        // Without its last move the game ends elsewhere, or not at all.
        Replay cut = loaded;
        while (!cut.touches.empty() && cut.touches.back().phase != 0) cut.touches.pop_back();
        // The loop above stops at the touch with phase 0 that opened the last move, and this takes
        // that one off as well. Phases 0, 1, 2, 0, 1, 2 become 0, 1, 2.
        if (!cut.touches.empty()) cut.touches.pop_back();
        EXPECT_NE(playReplay(cut, played.frames + 2000).hash, played.hash);
    }
}

TEST_F(BotTest, ReplaysGiveOneHashOnSeveralThreads) {
    GameResult played;
    const Replay recorded = recordGame(level(2, 5, 0.1f), BotPolicy::Random, 5, played);
    ASSERT_TRUE(played.ended);
    // Sized before the threads start: each thread writes only its own element, so the vector never
    // grows under them and needs no lock. The index is captured by value because the loop goes on
    // changing it.
    std::vector<std::string> hashes(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < hashes.size(); ++i)
        threads.emplace_back([&, i] { hashes[i] = playReplay(recorded).hash; });
    for (std::thread& t : threads) t.join();
    for (const std::string& h : hashes) EXPECT_EQ(h, played.hash);
}

TEST_F(BotTest, SameSeedSameGameOtherSeedOtherGame) {
    const GameResult a = playGame(level(1, 3, 0.1f), BotPolicy::Greedy, 3, nullptr);
    const GameResult b = playGame(level(1, 3, 0.1f), BotPolicy::Greedy, 3, nullptr);
    // Both the level's seed and the bot's seed change here, so the test does not tell which of the
    // two made the game differ.
    const GameResult c = playGame(level(1, 4, 0.1f), BotPolicy::Greedy, 4, nullptr);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_NE(a.hash, c.hash);
}

// A few hundred games at the bot's fast dt and at the game's own: each ends,
// won or lost, within the bound, and every frame keeps every tile.
TEST_F(BotTest, EveryGameEndsAndNoTileIsLost) {
    struct Batch {
        int level;
        BotPolicy policy;
        float dt;
        int games;
    };
    // 292 games in all. A frame of 1/60 s is a sixth of one of 0.1 s, so the same playing time
    // takes six times the frames; those batches have only 6 games each.
    const Batch batches[] = {
        {1, BotPolicy::Greedy, 0.1f, 50},  {1, BotPolicy::Random, 0.1f, 50},      {2, BotPolicy::Greedy, 0.1f, 50},
        {2, BotPolicy::Random, 0.1f, 50},  {3, BotPolicy::Greedy, 0.1f, 40},      {3, BotPolicy::Random, 0.1f, 40},
        {1, BotPolicy::Greedy, 1.0f / 60.0f, 6}, {2, BotPolicy::Random, 1.0f / 60.0f, 6},
    };
    // In frames, not seconds: 6000 s of play at a dt of 0.1, but 1000 s at 1/60.
    constexpr std::uint64_t kBound = 60000;
    for (const Batch& b : batches) {
        SCOPED_TRACE(::testing::Message() << "level " << b.level << " dt " << b.dt);
        // Loaded once before the workers start; they only copy it and set the seed in their own
        // copy.
        const GameConfig base = level(b.level, 0, b.dt);
        std::vector<GameResult> results(static_cast<std::size_t>(b.games));
        std::atomic<int> next{0};
        auto worker = [&] {
            // The atomic counter hands out each game number once, whichever worker asks. Each
            // worker leaves on its first number past the end, so with 50 games and four workers
            // the counter stops at 54.
            for (int k = next++; k < b.games; k = next++) {
                GameConfig c = base;
                c.seed = 100 + k;
                // The result is stored under the game's number, not in finishing order, so the k
                // in a failure message gives the seeds to repeat it: 100 + k for the level and k
                // for the bot.
                results[static_cast<std::size_t>(k)] =
                    playGame(c, b.policy, static_cast<std::uint32_t>(k), nullptr, true, kBound);
            }
        };
        std::vector<std::thread> threads;
        for (int j = 0; j < 3; ++j) threads.emplace_back(worker);
        // This thread works too, which makes four workers. The joins must come before the results
        // are read.
        worker();
        for (std::thread& t : threads) t.join();
        int won = 0;
        for (std::size_t k = 0; k < results.size(); ++k) {
            const GameResult& r = results[k];
            ASSERT_TRUE(r.error.empty()) << r.error;
            EXPECT_TRUE(r.ended) << "game " << k << " did not end in " << kBound << " frames";
            EXPECT_EQ(r.fault, "") << "game " << k;
            EXPECT_LT(r.frames, kBound);
            EXPECT_TRUE(r.won || r.reason == 0 || r.reason == 1) << "game " << k;
            won += r.won ? 1 : 0;
        }
        RecordProperty("won", won);
    }
}

TEST_F(BotTest, LevelsFromTheContentTableAndMissingMapsAreRefused) {
    GameConfig c;
    std::string error;
    const std::string csv = std::string(LARDER_SOURCE_DIR) + "/content/tables/level.csv";
    ASSERT_TRUE(loadLevelFromCsv(csv, 1, c.record, &error)) << error;
    EXPECT_GT(c.record.column(LevelRecord::kStepColumn), 0);
    EXPECT_FALSE(c.record.mapFile.empty());
    EXPECT_FALSE(loadLevelFromCsv(csv + ".missing", 1, c.record, &error));
    // A record whose map is not there: the game is refused, not played on
    // an empty board.
    c = level(1, 1, 0.1f);
    // The rest of the record is a good fixture level, so the refusal can only come from the map.
    c.record.mapFile = "no-such-map.tmx";
    const GameResult r = playGame(c, BotPolicy::Greedy, 1, nullptr);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.moves, 0);
}

// A board nobody sees keeps its sounds among its events but asks the audio
// engine for none (reading each sound's bytes cost more than the turn);
// the same game drawn is heard.
TEST_F(BotTest, AGameNobodySeesIsNotHeard) {
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn);
        // The audio engine is one object for the whole process; without this, requests left from
        // earlier play would be counted in this pass.
        eng::SimpleAudioEngine::getInstance()->clearRequests();
        GameConfig c = level(1, 5, 0.1f);
        c.draw = drawn;
        GameSession session;
        std::string error;
        ASSERT_TRUE(session.start(c, &error)) << error;
        ASSERT_TRUE(session.waitForInput(10000));
        // Expected in both passes: it proves that there was a sound to play, so a count of zero
        // below means the silent board did not ask for it.
        EXPECT_TRUE(session.board()->events().has(BoardEventKind::PlayEffect));
        int asked = 0;
        for (const eng::AudioRequest& r : eng::SimpleAudioEngine::getInstance()->getRequests())
            asked += r.kind == eng::AudioRequest::Kind::PlayEffect ? 1 : 0;
        if (drawn)
            EXPECT_GT(asked, 0);
        else
            EXPECT_EQ(asked, 0);
    }
}

// Tools play with the game's own tables, from the content build: without
// them every two-special swap just removed the selected tile and the won
// level's remaining steps scored nothing.
TEST_F(BotTest, ToolsPlayWithTheGamesOwnTables) {
    const std::string stage = std::string(LARDER_BINARY_DIR) + "/content-stage";
    std::string error;
    EXPECT_FALSE(openGameData(stage + "-missing", "", &error));
    EXPECT_NE(error.find("build the content first"), std::string::npos) << error;
    // The stage supplies the tables and the fixture folder is given beside it, because this test
    // plays a level from each.
    ASSERT_TRUE(openGameData(stage, kLevels, &error)) << error;
    EXPECT_EQ(MatchThreeChessBoard::getCombineType(MatchThreeTile::Horizontal, MatchThreeTile::Vertical), 1);
    EXPECT_EQ(MatchThreeChessBoard::getStepAward(1).first, 500);
    LevelRecord record;
    ASSERT_TRUE(levelRecordFromGameData(14, record, &error)) << error;
    EXPECT_EQ(record.mapFile, "level_14.tmx");
    // A fixture level from its folder and a level of the game from the stage.
    GameResult fixture = playGame(level(1, 3, 0.1f), BotPolicy::Greedy, 3, nullptr, true);
    EXPECT_TRUE(fixture.error.empty()) << fixture.error;
    EXPECT_TRUE(fixture.ended);
    EXPECT_EQ(fixture.fault, "");
    GameConfig game;
    game.record = record;
    game.seed = 7;
    game.dt = 0.1f;
    GameResult played = playGame(game, BotPolicy::Greedy, 7, nullptr, true);
    EXPECT_TRUE(played.error.empty()) << played.error;
    EXPECT_TRUE(played.ended);
    EXPECT_EQ(played.fault, "");
    // Won, the remaining steps were awarded from the step award table.
    if (played.won) {
        EXPECT_GT(played.score, 0);
    }
    closeGameData();
    // The same pair gave 1 while the tables were open. Getting 0 after closing shows that the
    // answer came from them.
    EXPECT_EQ(MatchThreeChessBoard::getCombineType(MatchThreeTile::Horizontal, MatchThreeTile::Vertical), 0);
}

TEST_F(BotTest, BadReplaysAreRefusedWithAReason) {
    GameResult played;
    const Replay good = recordGame(level(1, 2, 0.1f), BotPolicy::Random, 2, played);
    const std::string text = replayToJson(good);
    nlohmann::json base = nlohmann::json::parse(text);
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
    };
    // Each edit spoils one thing in a fresh copy of a good replay. A touch is an array of frame,
    // phase, id and the point's two coordinates, so [0][1] is the first touch's phase. The seed
    // 4294967296 is 2^32, which cut to 32 bits would become 0 and pass for a real seed.
    const Case cases[] = {
        {"other version", [](nlohmann::json& j) { j["version"] = 99; }},
        {"no touches", [](nlohmann::json& j) { j.erase("touches"); }},
        {"zero dt", [](nlohmann::json& j) { j["dt"] = 0; }},
        {"dt as text", [](nlohmann::json& j) { j["dt"] = "fast"; }},
        {"short touch", [](nlohmann::json& j) { j["touches"][0] = {1, 0}; }},
        {"bad phase", [](nlohmann::json& j) { j["touches"][0][1] = 7; }},
        {"frames backwards", [](nlohmann::json& j) { j["touches"].push_back({0, 0, 0, 1.0, 1.0}); }},
        {"no colour", [](nlohmann::json& j) {
             // Columns 1 to 6 hold the tile colours; with all six at zero the level has none left.
             for (int c = 1; c <= 6; ++c) j["columns"][c] = 0;
         }},
        {"short record", [](nlohmann::json& j) { j["columns"] = {0, 1}; }},
        // Numbers no field can hold: each would be converted unchecked.
        {"huge level", [](nlohmann::json& j) { j["level"] = 1e300; }},
        {"level with a fraction", [](nlohmann::json& j) { j["level"] = 1.5; }},
        {"huge seed", [](nlohmann::json& j) { j["seed"] = -1e300; }},
        {"seed past an int", [](nlohmann::json& j) { j["seed"] = 4294967296LL; }},
        {"huge record id", [](nlohmann::json& j) { j["record_id"] = 1e300; }},
        {"huge column", [](nlohmann::json& j) { j["columns"][11] = 1e300; }},
        {"huge added steps", [](nlohmann::json& j) { j["accept_add_steps"] = 1e300; }},
        {"negative frames", [](nlohmann::json& j) { j["frames"] = -1; }},
        {"huge frames", [](nlohmann::json& j) { j["frames"] = 1e300; }},
        {"huge dt", [](nlohmann::json& j) { j["dt"] = 1e300; }},
        {"huge touch frame", [](nlohmann::json& j) { j["touches"][0][0] = 1e300; }},
        {"huge touch id", [](nlohmann::json& j) { j["touches"][0][2] = 1e300; }},
        {"huge touch point", [](nlohmann::json& j) { j["touches"][0][3] = 1e300; }},
        {"huge version", [](nlohmann::json& j) { j["version"] = 1e300; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json j = base;
        c.edit(j);
        Replay out;
        std::string error;
        EXPECT_FALSE(replayFromJson(j.dump(), out, &error));
        EXPECT_FALSE(error.empty());
    }
    Replay out;
    std::string error;
    // Half of the text is no longer complete JSON, so this is refused in parsing, before any field
    // is looked at.
    EXPECT_FALSE(replayFromJson(text.substr(0, text.size() / 2), out, &error));
    // The unedited text must still load, or the refusals above would prove nothing. It goes into
    // the same object that the failed read was given.
    EXPECT_TRUE(replayFromJson(text, out, &error)) << error;
}

TEST_F(BotTest, LevelFixturesAreCheckedWhenRead) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The first two rows differ only in colour column 3, which puts the least number of colours at
    // three. Column 11 is the step count, read back below as 10.
    const Case cases[] = {
        {R"({"id":4,"map":"m.tmx","columns":{"1":1,"2":1,"3":1,"11":10,"30":5}})", true},
        {R"({"id":4,"map":"m.tmx","columns":{"1":1,"2":1,"11":10,"30":5}})", false},  // two colours
        {R"({"id":4,"columns":{"1":1,"2":1,"11":10}})", false},
        {R"({"id":4,"map":"m.tmx","columns":{"1":1,"2":1}})", false},
        {R"({"id":4,"map":"m.tmx","columns":{"11":10}})", false},
        {R"({"id":4,"map":"m.tmx","columns":{"1":1,"2":1,"11":10,"49":1}})", false},
        {R"({"id":4,"map":"m.tmx","columns":{"1":1,"2":1,"11":10,"x":1}})", false},
        {R"({"id":4,"map":"m.tmx","columns":{"1":1,"2":1,"11":"ten"}})", false},
        {R"({"id":4,"map":"m.tmx","columns":{"1":1,"11":10}})", false},  // one colour
        {R"([1,2])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelRecord r;
        std::string error;
        EXPECT_EQ(parseLevelFixture(c.text, r, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(r.column(LevelRecord::kStepColumn), 10);
            EXPECT_EQ(r.mapFile, "m.tmx");
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
