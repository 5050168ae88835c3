#pragma once
// A game started on the headless director: a package folder with the built
// archive, a private writable folder, the test skeletons on the search path,
// a fixed wall clock, and recorders for statistics and host calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppInit.h"
#include "start/GameStart.h"
#include "hostapi/HostInterface.h"
#include "app/SceneManager.h"
#include "start/SceneCatalog.h"
#include "archive/ArchiveVersion.h"
#include "archive/AsyncJob.h"
#include "archive/ExtractResource.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/media/TextureCache.h"
#include "engine/media/audio/SimpleAudioEngine.h"
#include "engine/media/ui/ScrollView.h"
#include "engine/media/ui/Widget.h"
#include "map/StageBase.h"
#include "panels/StartPanel.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder::test {

// Frames of 1/64 s: every duration the scenes use is a whole number of them.
inline constexpr float kDt = 1.0f / 64;
inline constexpr int kFramesPerSecond = 64;

class EventLog : public StatisticsSink {
public:
    explicit EventLog(std::vector<std::string>* out) : out_(out) {}
    void report(const std::string& hook, const Config& fields) override {
        if (hook == "onEvent") out_->push_back(fields.value("name", ""));
        if (hook == "init") out_->push_back("(statistics started)");
    }

private:
    std::vector<std::string>* out_;
};

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        const std::string id = std::to_string(::getpid()) + "-" + std::to_string(serial++);
        root = std::filesystem::temp_directory_path() / ("larder-flow-" + id);
        package = root / "package";
        writable = root / "home";
        // A run that died before its tear-down leaves its folder behind, and
        // a later process can get the same id: start from an empty one.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(package);
        const std::filesystem::path built = std::filesystem::path(LARDER_BINARY_DIR) / "package";
        for (const char* name : {"data.mpq", "data.ver"})
            std::filesystem::copy_file(built / name, package / name);

        eng::Director::reset();
        eng::FileUtils::setInstance(nullptr);
        eng::SimpleAudioEngine::end();
        setCurrentTimeSource([] { return std::time_t{1773140400}; });
        *UserData::getInstance() = UserData();
        GameData* play = GameData::getInstance();
        play->currentLevelId = 0;
        play->spMode = false;
        play->stageEnterMode = 0;
        Statistics::getInstance()->setSink(std::make_unique<EventLog>(&events));
        auto recorder = std::make_unique<RecordingHost>();
        host = recorder.get();
        HostInterface::install(std::move(recorder));
        useSkeletons("full");
        registerGameScenes();
    }

    void TearDown() override {
        waitForAsyncJobs();
        ExtractResourceHelper::dispose();
        stopGame();
        eng::TextureCache::destroyInstance();
        eng::SimpleAudioEngine::end();
        Statistics::getInstance()->setSink(nullptr);
        HostInterface::install(nullptr);
        eng::FileUtils::setInstance(nullptr);
        setCurrentTimeSource({});
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Which set of test skeletons the game finds ("full" or "bare").
    void useSkeletons(const std::string& set) { skeletonSet = set; }

    // Starts the game as the host does; the search path puts the test
    // skeletons before the package.
    void start(int level = 0) {
        StartOptions options;
        options.packageDir = package.string();
        options.writableDir = writable.string();
        options.level = level;
        options.boardSeed = 7;  // the same boards every run
        eng::FileUtils::getInstance()->setSearchPaths(
            {std::string(LARDER_TEST_DATA) + "/frontscenes/" + skeletonSet + "/", ""});
        std::string error;
        ASSERT_TRUE(startGame(options, &error)) << error;
    }

    // Copies the archive out as an earlier start would have, under the
    // version number `version`, stamped with the package's own digest (it
    // is the package's archive that was copied).
    void extractBefore(const std::string& version) {
        std::filesystem::create_directories(writable);
        std::filesystem::copy_file(package / "data.mpq", writable / "data.mpq");
        writeFile(writable / "data.ver", ArchiveVersion::format(std::atoi(version.c_str()), packagedDigest()));
    }
    std::string packagedDigest() const {
        std::ifstream in(package / "data.ver", std::ios::binary);
        return ArchiveVersion::parse({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}).digest;
    }
    static void writeFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    eng::Director* director() { return eng::Director::getInstance(); }
    int tag() { return SceneManager::getInstance()->getCurrentSceneTag(); }

    // One frame; worker copies are waited for so that the frames a test sees
    // do not depend on the machine's speed.
    void step() {
        director()->step(kDt);
        waitForAsyncJobs();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Steps until pred holds; the frames it took, or -1 after limit frames.
    template <class Pred>
    int stepUntil(Pred pred, int limit = 20 * kFramesPerSecond) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (pred()) return i;
        }
        return -1;
    }

    // The layer of the running scene when it is of type T (not during a transition).
    template <class T>
    T* running() {
        eng::Scene* scene = director()->getRunningScene();
        if (scene == nullptr || dynamic_cast<eng::TransitionScene*>(scene) != nullptr) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (T* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    bool inTransition() { return dynamic_cast<eng::TransitionScene*>(director()->getRunningScene()) != nullptr; }

    void tap(const eng::Vec2& point, int id = 1) {
        director()->getEventDispatcher()->dispatchTouch(eng::EventTouch::Code::Began, id, point);
        director()->getEventDispatcher()->dispatchTouch(eng::EventTouch::Code::Ended, id, point);
    }

    // --- the level map and its start panel ---------------------------------
    StageBase* map() { return running<StageBase>(); }
    StartPanel* startPanel() { return map() != nullptr ? map()->getStartPanel() : nullptr; }
    static eng::Vec2 centreOf(const eng::Node* node) {
        return node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
    // The start panel is open and done growing.
    bool startPanelShown() {
        StartPanel* p = startPanel();
        return p != nullptr && p->isOpen() && p->getContent() != nullptr && p->getContent()->getScale() == 1.0f &&
               p->getContent()->getNumberOfRunningActions() == 0;
    }
    // Scrolls the map to the level and taps its button.
    void tapLevel(int level) {
        StageBase* m = map();
        ASSERT_NE(m, nullptr);
        m->getScrollView()->stopAutoScroll();
        m->getScrollView()->setInnerContainerPosition(m->getLevelWidgetPosition(level));
        eng::ui::Widget* w = m->getLevelWidget(level);
        ASSERT_NE(w, nullptr) << level;
        tap(centreOf(w));
    }
    // Opens the start panel of a level from the map (closing another
    // level's panel first) and waits until it has grown.
    void openStartPanel(int level) {
        ASSERT_NE(map(), nullptr);
        ASSERT_GT(stepUntil([&] { return map()->isGlobalTouchEnable(); }), 0) << "the map takes touches";
        if (startPanel()->isOpen() && GameData::getInstance()->currentLevelId != level) {
            tap(centreOf(startPanel()->getWidget("Button_x")));
            ASSERT_GT(stepUntil([&] { return !startPanel()->isVisible(); }), 0);
        }
        if (!startPanel()->isOpen()) tapLevel(level);
        ASSERT_GT(stepUntil([&] { return startPanelShown(); }), 0) << "the start panel of level " << level;
        ASSERT_EQ(GameData::getInstance()->currentLevelId, level);
    }
    void tapStart() { tap(centreOf(startPanel()->getWidget("start"))); }
    void tapBooster(int slot) { tap(centreOf(startPanel()->getWidget("Item_Button_" + std::to_string(slot + 1)))); }

    int countEvent(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    std::filesystem::path root, package, writable;
    std::string skeletonSet;
    std::vector<std::string> events;
    RecordingHost* host = nullptr;
};

}  // namespace larder::test
