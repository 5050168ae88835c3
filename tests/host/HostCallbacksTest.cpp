/*
 * Checks the callbacks through which a platform reports payments and exits, and the typed calls
 * that go the other way. A result waits until the main thread's director runs a frame; then it
 * goes to the payment handler if one is set, or stays until takePaymentResults() collects it. The
 * cases therefore call back, see that nothing has happened, step once and look again. Outgoing
 * calls go to a RecordingHost, whose list is compared in order.
 */
#include "HostTestSupport.h"

#include <thread>

#include "hostapi/HostCalls.h"

using namespace larder;

// The same number can mean opposite things: 1 is a success for Oppo but a failure for AiBei, and
// 1000 is a success for YiDong but a failure for Oppo. Hence each channel is tried with a good and
// a bad code.
TEST_F(HostTest, EachChannelsCallbackArrivesWithItsOwnSuccessRule) {
    struct Case {
        void (*callback)(int);
        int code;
        PaymentChannel channel;
        bool success;
    } cases[] = {
        {aibeiPaymentCallback, 0, PaymentChannel::AiBei, true},
        {aibeiPaymentCallback, 1, PaymentChannel::AiBei, false},
        {yidongPaymentCallback, 1000, PaymentChannel::YiDong, true},
        {yidongPaymentCallback, 1, PaymentChannel::YiDong, false},
        {dianxinPaymentCallback, 1, PaymentChannel::DianXin, true},
        {dianxinPaymentCallback, 0, PaymentChannel::DianXin, false},
        {liantongPaymentCallback, 1, PaymentChannel::LianTong, true},
        {liantongPaymentCallback, -1, PaymentChannel::LianTong, false},
        {oppoPaymentCallback, 1, PaymentChannel::Oppo, true},
        {oppoPaymentCallback, 1000, PaymentChannel::Oppo, false},
    };
    for (const Case& c : cases) {
        c.callback(c.code);
        // Nothing happens before the main thread's next frame.
        EXPECT_TRUE(HostCallbacks::getInstance()->takePaymentResults().empty());
        step();
        // Taking the results also empties the list, which the first check of the next round relies
        // on.
        const auto results = HostCallbacks::getInstance()->takePaymentResults();
        ASSERT_EQ(results.size(), 1u) << paymentChannelName(c.channel) << " " << c.code;
        EXPECT_EQ(results[0].channel, c.channel);
        EXPECT_EQ(results[0].code, c.code);
        EXPECT_EQ(results[0].success, c.success) << paymentChannelName(c.channel) << " " << c.code;
    }
}

TEST_F(HostTest, ResultsFromTheHostsThreadsAreHandledOnTheMainThreadInOrder) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> codes;
    bool allOnMain = true;
    HostCallbacks::getInstance()->setPaymentHandler([&](const PaymentResult& r) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        codes.push_back(r.code);
    });
    // Starts as true so that the case fails if the thread never reaches the line that sets it.
    bool hostThreadHasDirector = true;
    std::thread host([&] {
        for (int code : {5, 6, 7}) oppoPaymentCallback(code);
        // The host's thread must not get a game of its own (directors are per thread).
        hostThreadHasDirector = eng::Director::peekInstance() != nullptr;
    });
    // Once joined, the thread has made all three calls, so finding no codes here proves that they
    // wait and is not a matter of timing.
    host.join();
    EXPECT_FALSE(hostThreadHasDirector);
    EXPECT_TRUE(codes.empty());
    step();
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(codes, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(HostCallbacks::getInstance()->deliveredCount(), 3u);
    EXPECT_TRUE(HostCallbacks::getInstance()->takePaymentResults().empty());  // handled, not waiting
}

TEST_F(HostTest, NativeGameExitEndsTheMainLoopOnTheMainThread) {
    bool hostThreadHasDirector = true;
    std::thread host([&] {
        nativeGameExit();
        hostThreadHasDirector = eng::Director::peekInstance() != nullptr;
    });
    host.join();
    EXPECT_FALSE(hostThreadHasDirector);
    // The thread has finished, yet its request has no effect until a frame runs on this thread.
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    step();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

TEST_F(HostTest, ChannelNamesAreThePayTypeValues) {
    // Each name has to lead back to its own channel, so two channels cannot share a name.
    for (auto c : {PaymentChannel::AiBei, PaymentChannel::YiDong, PaymentChannel::DianXin, PaymentChannel::LianTong,
                   PaymentChannel::Oppo})
        EXPECT_EQ(paymentChannelFromName(paymentChannelName(c)), c);
    EXPECT_EQ(paymentChannelFromName(""), std::nullopt);
    // The lookup is exact: capitals count, and an unknown name gives no channel instead of a
    // default one.
    EXPECT_EQ(paymentChannelFromName("Oppo"), std::nullopt);
}

TEST_F(HostTest, TypedCallsNameTheHostMethodsWithTheirArguments) {
    auto owned = std::make_unique<RecordingHost>();
    // Taken before the move. The host stays installed until TearDown, so the pointer is good for
    // the whole case.
    RecordingHost* rec = owned.get();
    rec->setMeta("payType", "yi_dong");
    HostInterface::install(std::move(owned));
    host::pay({std::string("code"), 600});
    host::payThridParty(6);
    EXPECT_FALSE(host::isWhitePackage());
    EXPECT_FALSE(host::isWhitePackage("30000"));
    EXPECT_FALSE(host::isOpenPackage("30001"));
    host::exit();
    EXPECT_EQ(host::getMeta("payType"), "yi_dong");
    EXPECT_EQ(host::getMeta("absent"), "");
    host::pushNotification(7, "T", "B", 1500);
    host::cancelNotification(7);
    // One entry for each call above, in the same order. The package question without a code sends
    // an empty argument list, not an empty string. Metadata and notifications belong to the
    // Utility class, the rest to Activity.
    struct Want {
        HostClass cls;
        const char* method;
        std::vector<HostValue> args;
    } want[] = {
        {HostClass::Activity, "pay", {std::string("code"), 600}},
        {HostClass::Activity, "payThridParty", {6}},
        {HostClass::Activity, "isWhitePackage", {}},
        {HostClass::Activity, "isWhitePackage", {std::string("30000")}},
        {HostClass::Activity, "isOpenPackage", {std::string("30001")}},
        {HostClass::Activity, "exit", {}},
        {HostClass::Utility, "getMeta", {std::string("payType")}},
        {HostClass::Utility, "getMeta", {std::string("absent")}},
        {HostClass::Utility, "pushNotification", {7, std::string("T"), std::string("B"), 1500}},
        {HostClass::Utility, "cancelNotification", {7}},
    };
    // Both lists are indexed together below, so a missing or extra call has to stop the case here.
    ASSERT_EQ(rec->calls().size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(rec->calls()[i].cls, want[i].cls) << i;
        EXPECT_EQ(rec->calls()[i].method, want[i].method) << i;
        EXPECT_EQ(rec->calls()[i].args, want[i].args) << i;
    }
}
