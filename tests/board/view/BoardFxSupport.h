/*
 * Writes small skeleton, atlas, particle and table files into the fixture's directory and builds a
 * board over them. SetUp comes first: it empties the shared caches, writes the files and opens the
 * tables, all before a test calls makeFxBoard. That call writes the map, builds the rule layer,
 * lets the board settle and then clears the event log and the audio requests. What soundsPlayed
 * and filesPlayed return afterwards is therefore what the test itself caused. The caches are
 * process-wide singletons, so they are dropped again after each test.
 */
#pragma once
// A board with its effect files: small skeletons and particle files written
// beside the level, with the animation names and lengths the effects use,
// a rule layer holding the combo number and badge mark, and the audio and
// encouragement tables.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../BoardTestSupport.h"

#include "app/GameAudioPlayer.h"
#include "engine/media/TextureCache.h"
#include "engine/media/audio/SimpleAudioEngine.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/ui/TextAtlas.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace boardfx {

using namespace board_test;

// One animation of a generated skeleton. Lengths and event times are both in seconds from the
// animation's start, and an animation given without times has no events.
struct FakeAnimation {
    FakeAnimation(std::string n, float s, std::vector<float> e = {})
        : name(std::move(n)), seconds(s), events(std::move(e)) {}
    std::string name;
    float seconds;
    std::vector<float> events;  // times of "shijian" events
};

// The skeletons of the board's effects, with animation lengths short
// enough for a test to see them end.
inline const std::map<std::string, std::vector<FakeAnimation>>& effectSkeletons() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each key is also a file name: SetUp writes "bao" as bao.json and bao.atlas.
    static const std::map<std::string, std::vector<FakeAnimation>> all = {
        {"Zhuan_hua", {{"feng", 0.3f}, {"liang", 0.3f}}},
        {"qi_huo", {{"qi_huo_1", 0.3f}, {"qi_huo_2", 0.3f}}},
        {"bao", {{"animation", 0.3f}}},
        {"Dao_guang", {{"animation", 0.5f}}},
        {"3x3_5x5", {{"3x3", 0.5f}, {"5x5", 0.5f}}},
        {"Shan_dian", {{"animation", 0.375f}}},
        {"Sheng_cheng", {{"Shengcheng", 0.5f}}},
        {"beidong_jineng", {{"zi_beidong", 0.5f}, {"daoguang", 0.5f}, {"bingkuai", 0.5f}, {"shuijing", 0.5f}}},
        {"pu_tong", {{"animation", 0.25f}}},
        {"Jianshi", {{"yan", 0.5f}, {"fang", 0.5f}}},
        {"zhujue_xishou", {{"animation", 0.5f}}},
        {"lianji2", {{"chuxian", 0.5f, {0.25f}}, {"xiaoshi", 0.375f}}},
        {"lianji", {{"wushuang", 1.0f}, {"jingcai", 1.0f}}},
        {"BT_fk", {{"BT_fk", 0.5f}}},
        {"shicai", {{"tingzhi", 0.5f}, {"bn_0", 0.25f}, {"bn_1", 0.25f}, {"bn_2", 0.25f}, {"bn_3", 0.25f}}},
        {"xia", {{"daiji", 0.5f}, {"dianji", 0.25f}}},
    };
    return all;
}

inline const std::vector<std::string>& effectParticles() {
    static const std::vector<std::string> all = {"huoqiu",   "xingxing", "hecheng",  "xing_shou",
                                                 "paopao",   "xing",     "diandian", "xingxingshou"};
    return all;
}

// Writes a skeleton with a single root bone. Its scale is keyed to 1 at time 0 and to 1 again at
// the wanted end, so nothing moves but the last key gives the animation its length: 0.3 puts keys
// at 0 and 0.300000.
inline std::string skeletonJson(const std::vector<FakeAnimation>& animations) {
    std::string anims;
    for (const FakeAnimation& a : animations) {
        if (!anims.empty()) anims += ",";
        anims += "\"" + a.name + "\":{\"bones\":{\"root\":{\"scale\":[{\"time\":0,\"x\":1,\"y\":1},{\"time\":" +
                 std::to_string(a.seconds) + ",\"x\":1,\"y\":1}]}}";
        // The event name must match the one declared in the skeleton's own "events" object below.
        // For "chuxian" this puts one event at 0.25, halfway through its 0.5 seconds.
        if (!a.events.empty()) {
            anims += ",\"events\":[";
            for (std::size_t i = 0; i < a.events.size(); ++i)
                anims += (i ? "," : "") + std::string("{\"time\":") + std::to_string(a.events[i]) +
                         ",\"name\":\"shijian\"}";
            anims += "]";
        }
        anims += "}";
    }
    // There are no slots and the default skin is empty, so these skeletons have timing but no
    // picture.
    return "{\"skeleton\":{\"spine\":\"4.1\",\"width\":80,\"height\":80},\"bones\":[{\"name\":\"root\"}],"
           "\"slots\":[],\"skins\":[{\"name\":\"default\",\"attachments\":{}}],\"events\":{\"shijian\":{}},"
           "\"animations\":{" +
           anims + "}}";
}

class BoardFxFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Emptied before the files are written, so that no data loaded by an earlier test under
        // the same names is used in place of these.
        resetCaches();
        // Without an overwrite option copy_file throws when the target exists, so the directory
        // must not hold these pictures yet.
        std::filesystem::copy_file(std::string(LARDER_TEST_DATA) + "/particles/dot.png", dir_ / "dot.png");
        std::filesystem::copy_file(std::string(LARDER_TEST_DATA) + "/particles/dot.png", dir_ / "white.png");
        // One 8 by 8 page with a single region covering it, shared by all the skeletons.
        const std::string atlas = "dot.png\nsize: 8,8\nr\nbounds: 0,0,8,8\n";
        for (const auto& [name, animations] : effectSkeletons()) {
            writeFile(name + ".json", skeletonJson(animations));
            writeFile(name + ".atlas", atlas);
        }
        writeFile("wushuang.atlas", atlas);
        // Read once and written under every particle name, so the effects differ by name only. A
        // file that fails to open gives an empty string here, not an error.
        std::ifstream in(std::string(LARDER_TEST_DATA) + "/particles/burst.plist");
        const std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& name : effectParticles()) writeFile(name + ".plist", plist);

        // The first line names and types the columns. Id 29, for example, becomes the row
        // "29,s29,1,sfx_29.wav".
        std::string audio = "id:integer,name:string,kind:integer,file:string\n";
        for (int id = 1; id <= 80; ++id) audio += fmt::format("{},s{},1,sfx_{}.wav\n", id, id, id);
        // The index table leads openAllDBC to the other two by file name, so all three are written
        // before it is called.
        table("all.dbc", "id:integer,file:string\n6,encourage.dbc\n15,audio.dbc\n");
        table("audio.dbc", audio);
        // Both animation names are found in the "lianji" skeleton above, and the second range
        // starts at 5, where the first ends.
        table("encourage.dbc",
              "id:integer,from:integer,below:integer,animation:string\n"
              "1,3,5,wushuang\n2,5,7,jingcai\n");
        DBCManage::getInstance()->openAllDBC("all.dbc");
    }
    void TearDown() override {
        BoardFixture::TearDown();
        resetCaches();
    }
    static void resetCaches() {
        SpineDataCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        GameAudioPlayer::destroyInstance();
        eng::SimpleAudioEngine::end();
    }

    // A level that goes on: a goal of many blue tiles.
    static larder::LevelRecord withGoal() {
        larder::LevelRecord r = record("level.tmx");
        r.set(30, 500);
        return r;
    }
    // A board on the scene whose rule layer holds the combo number and the
    // badge's mark, with the start sequence run out.
    MatchThreeChessBoard* makeFxBoard(const larder::LevelRecord& r = withGoal()) {
        MapSpec m;
        // The last row is then replaced. Swapping its columns 2 and 3, which hold 15 and 14,
        // brings three 14s together in columns 0 to 2.
        m.layers["tile"] = filled(1);
        // One move on the bottom row: a board without any is lost at the start.
        m.layers["tile"][8] = "14 14 15 14 16 17 18 19 15";
        writeMap("level.tmx", m);
        // The layer and its two named children are complete before the board is created, because
        // the board receives the layer in create.
        ruleLayer = eng::Node::create();
        scene->addChild(ruleLayer, 5);
        comboNumber = eng::ui::TextAtlas::create();
        comboNumber->setName("lian_ji_shu");
        ruleLayer->addChild(comboNumber);
        eng::Node* mark = eng::Node::create();
        mark->setName("lian_ji_zi");
        mark->setPosition({300, 900});
        mark->setVisible(false);
        ruleLayer->addChild(mark);
        board = MatchThreeChessBoard::create(nullptr, nullptr, ruleLayer, r, 7);
        // The caller has to check for null, as no test failure is raised here.
        if (!board) return nullptr;
        scene->addChild(board);
        settle();
        // Cleared only after settling, so the start sequence leaves nothing behind for a test to
        // count.
        board->events().clear();
        eng::SimpleAudioEngine::getInstance()->clearRequests();
        return board;
    }

    // The sound effects asked for since the last clear, by id.
    std::vector<int> soundsPlayed() const {
        // Kept in the order of the log, with an id listed once for each time it was asked for.
        std::vector<int> ids;
        for (const larder::BoardEvent& e : board->events().all())
            if (e.kind == larder::BoardEventKind::PlayEffect) ids.push_back(e.value);
        return ids;
    }
    // The files the audio engine was asked to play.
    static std::vector<std::string> filesPlayed() {
        std::vector<std::string> files;
        for (const eng::AudioRequest& r : eng::SimpleAudioEngine::getInstance()->getRequests())
            if (r.kind == eng::AudioRequest::Kind::PlayEffect) files.push_back(r.file);
        return files;
    }
    // Gives an empty string for a null skeleton, an empty track or an entry without an animation,
    // so a test can compare names directly.
    static std::string currentAnimation(eng::SkeletonAnimation* s, int track = 0) {
        const eng::TrackEntry* e = s ? s->getCurrent(track) : nullptr;
        return e && e->getAnimation() ? e->getAnimation()->getName() : "";
    }
    // Works with pools of different node types. A null pool counts as 0 and so looks the same as
    // an empty one.
    template <class Pool>
    static std::size_t waiting(const Pool* pool) {
        return pool ? pool->getFreeNodes().size() : 0;
    }

    eng::Node* ruleLayer = nullptr;
    eng::ui::TextAtlas* comboNumber = nullptr;
};

}  // namespace boardfx
