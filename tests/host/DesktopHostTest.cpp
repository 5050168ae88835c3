/*
 * Checks how the desktop host reads its settings, answers payments through its sandbox, keeps
 * notifications by number and ends the game. Cases that need a host install one through
 * HostInterface, call the typed functions in the host namespace and look at what comes back.
 * Payment answers, and an exit asked for on another thread, take effect only when the director
 * runs a frame, so step() has to come before the check. The fixture removes the host and resets
 * the callbacks and the director after each case, so no host is carried over.
 */
#include "HostTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "hostapi/HostCalls.h"
#include "host/desktop/DesktopHost.h"

using namespace larder;
using namespace larder::desktop;

namespace {

// A time source moved by hand, in seconds: adding 0.5 lets half a second pass without any waiting.
struct Clock {
    double now = 100;
};

// HostInterface owns the host after this call, so the returned pointer is good only until the next
// install. The clock is captured by address and has to live for as long as the host reads it.
// Without a clock the host gets an empty function.
DesktopHost* installHost(DesktopSettings s, Clock* clock = nullptr) {
    auto h = std::make_unique<DesktopHost>(std::move(s), clock ? std::function<double()>([clock] { return clock->now; })
                                                               : std::function<double()>());
    // Taken before the move, because h is null once install has the host.
    DesktopHost* raw = h.get();
    HostInterface::install(std::move(h));
    return raw;
}

// A text that does not parse is recorded as a failure with its reason, but the case goes on with
// whatever the settings hold.
DesktopSettings parsed(const std::string& text) {
    DesktopSettings s;
    std::string error;
    EXPECT_TRUE(DesktopSettings::parse(text, &s, &error)) << error;
    return s;
}

}  // namespace

TEST_F(HostTest, SettingsAreReadOverTheDefaults) {
    // The "open" switch is left out of "packages" so that its default can be seen next to the
    // values that are set.
    const DesktopSettings s = parsed(R"({"payType": "yi_dong", "meta": {"channel": "desk"},
        "packages": {"white": true, "whiteCodes": {"A": false}, "openCodes": {"B": false}},
        "payment": {"answer": "other", "delayMs": 20, "channel": "dian_xin", "code": 7}})");
    EXPECT_EQ(s.meta.at("payType"), "yi_dong");
    EXPECT_EQ(s.meta.at("channel"), "desk");
    EXPECT_TRUE(s.whitePackage);
    EXPECT_FALSE(s.whitePackageCodes.at("A"));
    EXPECT_TRUE(s.openPackage);  // default kept
    EXPECT_FALSE(s.openPackageCodes.at("B"));
    EXPECT_EQ(s.payment.answer, PaymentAnswer::Other);
    EXPECT_EQ(s.payment.delayMs, 20);
    EXPECT_EQ(s.payment.channel, "dian_xin");
    EXPECT_EQ(s.payment.code, 7);
}

TEST_F(HostTest, BadSettingsAreRefusedWithAReasonAndChangeNothing) {
    // Each text breaks one rule: the syntax, the type of a value, a known word, or a number's
    // range (99999999999 does not fit a 32-bit int). The last two begin with a good payType, so a
    // parser that stored values as it went along would leave "oppo" behind.
    const char* bad[] = {
        "",
        "[1, 2]",
        "{\"payType\": 3}",
        "{\"meta\": {\"a\": 1}}",
        "{\"packages\": {\"white\": \"yes\"}}",
        "{\"packages\": {\"whiteCodes\": [true]}}",
        "{\"payment\": {\"answer\": \"maybe\"}}",
        "{\"payment\": {\"delayMs\": -5}}",
        "{\"payment\": {\"delayMs\": 1.5}}",
        "{\"payment\": {\"code\": 99999999999}}",
        "{\"payType\": \"oppo\", \"payment\": {\"answer\": 1}}",
        "{\"payType\": \"oppo\"",
    };
    for (const char* text : bad) {
        DesktopSettings s;
        std::string error;
        EXPECT_FALSE(DesktopSettings::parse(text, &s, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(s.meta.at("payType"), "ai_bei") << text;  // untouched
        EXPECT_EQ(s.payment.answer, PaymentAnswer::Succeed) << text;
    }
}

TEST_F(HostTest, TheWritableFolderSettingsWinOverTheProgramsAndABrokenOneIsReported) {
    namespace fs = std::filesystem;
    // The folder has the same name on every run, so what an interrupted run left there is removed
    // first.
    const fs::path root = fs::path(::testing::TempDir()) / "larder-host-settings";
    fs::remove_all(root);
    fs::create_directories(root / "w");
    fs::create_directories(root / "p");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before load reads it.
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
    std::string source, error;
    // Neither: the defaults.
    DesktopSettings s = DesktopSettings::load((root / "w").string(), (root / "p").string(), &source, &error);
    EXPECT_EQ(source, "");
    EXPECT_EQ(s.meta.at("payType"), "ai_bei");
    // Beside the program only.
    write(root / "p" / DesktopSettings::kFileName, R"({"payType": "oppo"})");
    s = DesktopSettings::load((root / "w").string(), (root / "p").string(), &source, &error);
    EXPECT_EQ(s.meta.at("payType"), "oppo");
    // The source is the path of the file that was read, so its folder tells which of the two was
    // used.
    EXPECT_NE(source.find("/p/"), std::string::npos);
    // The writable folder's file wins.
    write(root / "w" / DesktopSettings::kFileName, R"({"payType": "lian_tong"})");
    s = DesktopSettings::load((root / "w").string(), (root / "p").string(), &source, &error);
    EXPECT_EQ(s.meta.at("payType"), "lian_tong");
    EXPECT_TRUE(error.empty());
    // A broken one: defaults, and the reason names the file.
    write(root / "w" / DesktopSettings::kFileName, "{broken");
    s = DesktopSettings::load((root / "w").string(), (root / "p").string(), &source, &error);
    // The good "oppo" file is still beside the program, so this shows that a broken file in the
    // writable folder leads to the defaults and not to the next file.
    EXPECT_EQ(s.meta.at("payType"), "ai_bei");
    EXPECT_NE(error.find(DesktopSettings::kFileName), std::string::npos);
    fs::remove_all(root);
}

TEST_F(HostTest, MetadataAndPackageSwitchesComeFromTheSettings) {
    installHost(parsed(R"({"payType": "yi_dong", "meta": {"x": "y"},
        "packages": {"white": false, "whiteCodes": {"W": true}, "open": true, "openCodes": {"C": false}}})"));
    EXPECT_EQ(host::getMeta("payType"), "yi_dong");
    EXPECT_EQ(host::getMeta("x"), "y");
    EXPECT_EQ(host::getMeta("none"), "");
    // A code with an entry of its own follows that entry; a code without one follows the switch
    // for the whole package. So "other" is false because white is false, and "any" is true because
    // open is true.
    EXPECT_FALSE(host::isWhitePackage());
    EXPECT_TRUE(host::isWhitePackage("W"));
    EXPECT_FALSE(host::isWhitePackage("other"));
    EXPECT_TRUE(host::isOpenPackage("any"));
    EXPECT_FALSE(host::isOpenPackage("C"));
}

// The code sent depends on the channel: "succeed" gives 1000 for yi_dong, while "fail" gives 1
// there but 0 for oppo, where 1 means success. A "code" in the settings replaces this choice. With
// "other" the answer takes the code of the channel it arrives through, so yi_dong answered as oppo
// gives 1. The "never" case runs three frames to give an unwanted answer time to show up.
TEST_F(HostTest, TheSandboxAnswersEachWayItIsSetTo) {
    struct Case {
        const char* settings;
        int frames;  // to run before looking
        std::vector<std::pair<PaymentChannel, int>> want;
    } cases[] = {
        {R"({"payType": "yi_dong", "payment": {"answer": "succeed"}})", 1, {{PaymentChannel::YiDong, 1000}}},
        {R"({"payType": "yi_dong", "payment": {"answer": "fail"}})", 1, {{PaymentChannel::YiDong, 1}}},
        {R"({"payType": "ai_bei", "payment": {"answer": "fail"}})", 1, {{PaymentChannel::AiBei, 1}}},
        {R"({"payType": "oppo", "payment": {"answer": "fail"}})", 1, {{PaymentChannel::Oppo, 0}}},
        {R"({"payType": "dian_xin", "payment": {"answer": "never"}})", 3, {}},
        {R"({"payType": "lian_tong", "payment": {"answer": "twice"}})", 1,
         {{PaymentChannel::LianTong, 1}, {PaymentChannel::LianTong, 1}}},
        {R"({"payType": "yi_dong", "payment": {"answer": "other", "channel": "oppo"}})", 1,
         {{PaymentChannel::Oppo, 1}}},
        {R"({"payType": "oppo", "payment": {"answer": "succeed", "code": 1000}})", 1, {{PaymentChannel::Oppo, 1000}}},
        {R"({"payType": "", "payment": {"answer": "succeed"}})", 1, {}},  // no channel to answer through
    };
    for (const Case& c : cases) {
        HostCallbacks::getInstance()->reset();
        installHost(parsed(c.settings));
        host::pay({std::string("code")});
        step(c.frames);
        const auto got = HostCallbacks::getInstance()->takePaymentResults();
        // The loop below indexes the expected list by the position in the results, so the sizes
        // must agree before it starts.
        ASSERT_EQ(got.size(), c.want.size()) << c.settings;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].channel, c.want[i].first) << c.settings;
            EXPECT_EQ(got[i].code, c.want[i].second) << c.settings;
        }
    }
}

TEST_F(HostTest, ALateAnswerComesFromAnotherThreadAndIsDeliveredOnTheMainThread) {
    DesktopHost* h = installHost(parsed(R"({"payType": "oppo", "payment": {"answer": "late", "delayMs": 30}})"));
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<PaymentResult> got;
    bool onMain = false;
    // The handler runs inside step() on this thread, so the two captured variables need no lock;
    // onMain checks exactly that.
    HostCallbacks::getInstance()->setPaymentHandler([&](const PaymentResult& r) {
        onMain = std::this_thread::get_id() == mainThread;
        got.push_back(r);
    });
    host::payThridParty(6);
    step();
    EXPECT_TRUE(got.empty());  // not yet: the answer is late
    // Wait for the sandbox's thread (by its count, not by the clock), then one frame.
    while (h->getSandbox().answersSent() == 0) std::this_thread::yield();
    // The answer has been sent by now, but it waits for a frame before it reaches the handler.
    EXPECT_TRUE(got.empty());
    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(got[0].channel, PaymentChannel::Oppo);
    EXPECT_TRUE(got[0].success);
}

// A long session of late answers keeps no thread of an answer that went out.
TEST_F(HostTest, LateAnswersThatWentOutLeaveNoThreadBehind) {
    DesktopHost* h = installHost(parsed(R"({"payType": "oppo", "payment": {"answer": "late", "delayMs": 1}})"));
    PaymentSandbox& sandbox = h->getSandbox();
    constexpr int kAnswers = 300;
    for (int i = 0; i < kAnswers; ++i) {
        host::pay({1});
        // One payment adds at most one thread, so after the first call there can be one and after
        // the tenth ten. It is only an upper bound, since earlier threads may be gone already.
        EXPECT_LE(sandbox.lateThreads(), static_cast<std::size_t>(i + 1));
    }
    while (sandbox.answersSent() < kAnswers) std::this_thread::yield();
    // The last threads say they are done just after their answer went out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sandbox.lateThreads() != 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    // The wait above gives up after 30 seconds, so a thread that stays behind fails here instead
    // of hanging the run.
    EXPECT_EQ(sandbox.lateThreads(), 0u);
    // A single frame delivers all 300 waiting answers.
    step();
    EXPECT_EQ(HostCallbacks::getInstance()->takePaymentResults().size(), static_cast<std::size_t>(kAnswers));
}

TEST_F(HostTest, ALateAnswerStillPendingWhenTheHostGoesIsDropped) {
    installHost(parsed(R"({"payType": "oppo", "payment": {"answer": "late", "delayMs": 600000}})"));
    host::pay({1});
    HostInterface::install(nullptr);  // destroys the host: must not wait ten minutes or call back
    // An answer that had slipped through would appear only after a frame, so one is run before
    // looking.
    step();
    EXPECT_TRUE(HostCallbacks::getInstance()->takePaymentResults().empty());
}

TEST_F(HostTest, NotificationsAreKeptByNumberAndShownWhenDue) {
    Clock clock;
    DesktopHost* h = installHost(DesktopSettings(), &clock);
    std::vector<std::string> shown;
    h->setNotificationSink([&](const Notification& n) { shown.push_back(std::to_string(n.number) + n.title); });
    // Delays are in milliseconds from the clock's 100: number 2 is due at 100.5, and number 1
    // first at 102, then at 103 once it is replaced. The updates below run at 100, 100.5, 102.5
    // and 103.
    host::pushNotification(1, "one", "b", 2000);
    host::pushNotification(2, "two", "b", 500);
    host::pushNotification(3, "three", "b", 1000);
    host::pushNotification(1, "uno", "b", 3000);  // same number: replaces
    host::cancelNotification(3);
    host::cancelNotification(99);                 // unknown: nothing happens
    EXPECT_EQ(h->getNotifications().size(), 2u);
    h->update();
    EXPECT_TRUE(shown.empty());
    clock.now += 0.5;
    h->update();
    EXPECT_EQ(shown, (std::vector<std::string>{"2two"}));
    clock.now += 2.0;
    h->update();  // 2.5 s: "one" was moved to 3 s
    EXPECT_EQ(shown.size(), 1u);
    clock.now += 0.5;
    h->update();
    h->update();  // shown once only
    EXPECT_EQ(shown, (std::vector<std::string>{"2two", "1uno"}));
    // Malformed pushes are ignored.
    HostInterface::get()->callStatic(HostClass::Utility, "pushNotification", {std::string("x")});
    // Both notifications have been shown by now and still count, so showing one does not take it
    // off the list.
    EXPECT_EQ(h->getNotifications().size(), 2u);
}

TEST_F(HostTest, ExitEndsTheMainLoopAndFromAnotherThreadWaitsForTheMainThread) {
    installHost(DesktopSettings());
    // On the main thread the exit takes effect at once, without a frame.
    host::exit();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    // The first director is already ending, so the second half needs a new one to see the change
    // again.
    eng::Director::reset();
    eng::Director::getInstance();
    std::thread other([] { host::exit(); });
    // After the join the request has surely been made, so the check that follows shows that it
    // waits for a frame.
    other.join();
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    step();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}
