// The small panels of the map with the shipped package: the settings'
// switches (saved at once) and their quit button per channel, the
// unlimited ticket's tip and where it tells the check-in to point, and the
// picture panel that any touch closes.
#include <memory>
#include <string>

#include "PanelTestSupport.h"
#include "data/GameText.h"
#include "engine/core/Director.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/ui/Widget.h"
#include "hostapi/HostInterface.h"
#include "panels/CastPanel.h"
#include "panels/CustomEvents.h"
#include "panels/InfinitiTicketTipPanel.h"
#include "panels/PanelWidgets.h"
#include "panels/SettingPanel.h"

namespace larder::test {
namespace {

// Opens the settings, the ticket tip and the picture panel on the headless scene and checks what
// they change outside themselves. A test adds its panel, sends the event that shows it and steps
// half a second before looking. Results are read from the widgets, the saved profile, the host's
// recorded calls, the director and GameData. An installed host sits in a global slot, so TearDown
// removes it before the base class takes the rest down.
class SmallPanelsTest : public PanelTest {
protected:
    void TearDown() override {
        HostInterface::install(nullptr);
        PanelTest::TearDown();
    }
    RecordingHost* installHost(const std::string& channel) {
        auto host = std::make_unique<RecordingHost>();
        host->setMeta("payType", channel);
        // HostInterface owns the host after the move; the raw pointer is taken first and is good
        // only while that host stays installed.
        RecordingHost* raw = host.get();
        HostInterface::install(std::move(host));
        return raw;
    }
    static int exits(const RecordingHost* host) {
        int n = 0;
        for (const HostCall& call : host->calls()) n += call.method == "exit";
        return n;
    }
};

TEST_F(SmallPanelsTest, TheSettingsSwitchesFollowTheProfileAndAreSavedAtOnce) {
    UserData::getInstance()->setPlayMusic(true);
    UserData::getInstance()->setPlaySFX(false);
    SettingPanel* panel = add(SettingPanel::create());
    events::send(events::kShowSetting);
    seconds(0.5f);
    ASSERT_TRUE(panel->isOpen());
    eng::ui::Widget* music = findWidget(panel->getLayout(), "yin_yue_kai_guan");
    eng::ui::Widget* sound = findWidget(panel->getLayout(), "yin_xiao_kai_guan");
    EXPECT_TRUE(music->isBright());
    EXPECT_FALSE(sound->isBright());
    EXPECT_FALSE(findWidget(panel->getLayout(), "about")->isVisible());
    struct Step {
        bool music;  // which switch is tapped
        bool musicOn, soundOn;
    };
    // The taps run on from music on and sound off: off/off, off/on, on/on, then on/off, back at
    // the start. Both values are checked after each tap, so a flip that disturbed the other switch
    // would show.
    const Step steps[] = {{true, false, false}, {false, false, true}, {true, true, true}, {false, true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.music ? "music" : "sound");
        if (s.music)
            panel->flipMusic();
        else
            panel->flipSound();
        EXPECT_EQ(music->isBright(), s.musicOn);
        EXPECT_EQ(sound->isBright(), s.soundOn);
        // Read back from disk into a new profile, with no frame stepped since the tap, so a save
        // put off to later would fail.
        const UserData kept = saved();
        EXPECT_EQ(kept.isPlayMusic(), s.musicOn);
        EXPECT_EQ(kept.isPlaySFX(), s.soundOn);
    }
}

TEST_F(SmallPanelsTest, QuittingAsksTheHostOnTheChannelsThatWantItAndEndsTheLoopOtherwise) {
    struct Case {
        const char* channel;
        bool host;
    };
    const Case cases[] = {{"oppo", true}, {"dian_xin", true}, {"yi_dong", true}, {"ai_bei", false},
                          {"lian_tong", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Quitting can leave the director ending, so each case runs on a fresh one. TearDown
        // closes the fixture set up before it, and the last case is closed by the framework. The
        // host comes after SetUp because TearDown took the old one away.
        TearDown();
        SetUp();
        RecordingHost* host = installHost(c.channel);
        SettingPanel* panel = add(SettingPanel::create());
        events::send(events::kShowSetting);
        seconds(0.5f);
        EXPECT_EQ(SettingPanel::hostExits(), c.host);
        panel->quit();
        EXPECT_EQ(exits(host), c.host ? 1 : 0);
        EXPECT_EQ(eng::Director::getInstance()->isEnding(), !c.host);
    }
}

TEST_F(SmallPanelsTest, TheUnlimitedTicketTipSaysItsTextAndTellsWhereItsPictureIs) {
    // GameData is a singleton and the fixture leaves this field alone; zeroed, it can only match
    // later if opening the panel wrote it.
    GameData::getInstance()->tipPosition = {0, 0};
    InfinitiTicketTipPanel* panel = add(InfinitiTicketTipPanel::create());
    EXPECT_EQ(panel->getItemPosition(), eng::Vec2(0, 0)) << "nothing before it is built";
    events::send(events::kShowInfinitiTicketTip);
    seconds(0.5f);
    ASSERT_TRUE(panel->isOpen());
    eng::Node* holder = findNode(panel->getLayout(), "shuo_ming");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* label = dynamic_cast<eng::Label*>(holder->getChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), getGameText(InfinitiTicketTipPanel::kText));
    const eng::Vec2 item = findNode(panel->getLayout(), "wu_ping_wei_zhi")->getWorldPosition();
    // Keeps the distance checks below meaningful: with everything left at the origin they would
    // pass by themselves.
    EXPECT_GT(item.y, 0);
    EXPECT_LT(panel->getItemPosition().distance(item), 1.0f);
    EXPECT_LT(GameData::getInstance()->tipPosition.distance(item), 1.0f) << "for the check-in's hint";
    events::send(events::kCloseInfinitiTicketTip);
    seconds(0.5f);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SmallPanelsTest, ThePictureOpensLargerAndAnyTouchClosesIt) {
    // The picture lies beside the archive, where the game's start finds it.
    eng::FileUtils::getInstance()->addSearchPath(std::string(LARDER_BINARY_DIR) + "/package/");
    CastPanel* panel = add(CastPanel::create());
    EXPECT_FALSE(panel->isTouchEnabled());
    events::send(events::kShowCast);
    seconds(0.5f);
    ASSERT_TRUE(panel->isOpen());
    ASSERT_NE(panel->getPicture(), nullptr);
    EXPECT_FLOAT_EQ(panel->getContent()->getScale(), CastPanel::kScale);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    EXPECT_LT(panel->getPicture()->getWorldPosition().distance({win.width / 2, win.height / 2}), 1.0f);
    EXPECT_TRUE(panel->isTouchEnabled());
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    // The point lies near a corner, away from the picture's centre in the middle of the window.
    d->dispatchTouch(eng::EventTouch::Code::Began, 1, {40, 40});
    d->dispatchTouch(eng::EventTouch::Code::Ended, 1, {40, 40});
    // Listening ends at once, before the half second in which the panel vanishes, so a second
    // touch does not reach a panel that is already closing.
    EXPECT_FALSE(panel->isTouchEnabled());
    seconds(0.5f);
    EXPECT_FALSE(panel->isVisible());
    // Shown again, it listens again.
    events::send(events::kShowCast);
    EXPECT_TRUE(panel->isTouchEnabled());
}

}  // namespace
}  // namespace larder::test
