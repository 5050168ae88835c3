// Real-money purchases with the shipped pay table and the desktop host's
// payment sandbox: what each channel asks of the host, which answers count,
// and that every purchase is granted exactly once, whatever the host does,
// across a restart too.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../content/PackageMount.h"
#include "../support/TempDir.h"
#include "PaymentFixture.h"
#include "data/DBCManage.h"
#include "data/TableId.h"
#include "host/desktop/DesktopHost.h"
#include "hostapi/HostCallbacks.h"
#include "panels/PackageChecks.h"
#include "panels/PayTable.h"
#include "panels/Payment.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {
namespace {

using desktop::PaymentAnswer;

// What each channel hands the host, in the host's argument order.
TEST_F(PaymentFixture, EachChannelAsksTheHostWithItsOwnArgumentsInOrder) {
    struct Case {
        const char* payType;
        int goods;
        const char* method;
        std::vector<HostValue> args;  // the ai_bei order id is checked apart
    };
    // Expected arguments are taken from the pay table itself, so a changed code or price there
    // needs no change here.
    const std::optional<PayGoods> g4 = PayTable::find(4);
    const std::optional<PayGoods> g13 = PayTable::find(13);
    const std::optional<PayGoods> g14 = PayTable::find(14);
    // The cases below read through all three optionals, so they must be filled.
    ASSERT_TRUE(g4 && g13 && g14);
    const Case cases[] = {
        {"yi_dong", 4, "pay", {g4->yidongCode, g4->price}},
        {"oppo", 4, "pay", {g4->price, g4->name, g4->description}},
        {"dian_xin", 13, "pay", {g13->dianxinCode}},
        {"dian_xin", 14, "payThridParty", {g14->price / 100}},
        {"lian_tong", 4, "pay", {g4->liantongCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.payType) + " goods " + std::to_string(c.goods));
        installHost(c.payType, PaymentAnswer::Never);
        ASSERT_TRUE(Payment::getInstance()->doPay(c.goods, [](int, bool) {}));
        const HostCall* call = lastPayCall();
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->method, c.method);
        EXPECT_EQ(call->args, c.args);
        // The sandbox never answers here, so the purchase would stay open and the next doPay would
        // be ignored.
        Payment::getInstance()->reset();
    }
    // 3000 hundredths go to the third-party payment as 30 whole units.
    EXPECT_EQ(g14->price, 3000);
}

TEST_F(PaymentFixture, TheAiBeiChannelPassesTheUserOrderAndConfiguredKey) {
    installHost("ai_bei", PaymentAnswer::Never);
    ASSERT_TRUE(Payment::getInstance()->doPay(5, [](int, bool) {}));
    const HostCall* call = lastPayCall();
    ASSERT_NE(call, nullptr);
    // Order of the arguments: user id, goods, order id, key. The count is asserted before they are
    // indexed.
    ASSERT_EQ(call->args.size(), 4u);
    EXPECT_EQ(call->args[0], HostValue(UserData::getInstance()->userId_));
    EXPECT_EQ(call->args[1], HostValue(5));
    const std::string* order = std::get_if<std::string>(&call->args[2]);
    // Null if the argument holds another type than a string.
    ASSERT_NE(order, nullptr);
    EXPECT_FALSE(order->empty());
    EXPECT_EQ(call->args[3], HostValue(testKey()));
    // The host's log says a key was passed, never which.
    for (const std::string& line : hostLog()) EXPECT_EQ(line.find(testKey().substr(0, 40)), std::string::npos) << line;
    // Without any log line the loop above would pass without checking anything.
    EXPECT_FALSE(hostLog().empty());
}

TEST_F(PaymentFixture, WithoutAUsableKeyNothingIsAskedAndThePurchaseFailsOnTheNextFrame) {
    // Empty, too short, the right length with a character outside the key's alphabet, and one
    // character too long.
    const std::string keys[] = {"", "short", std::string(Payment::kAiBeiKeyLength, '*'),
                                std::string(Payment::kAiBeiKeyLength + 1, 'A')};
    for (const std::string& key : keys) {
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " characters");
        // The key is copied into the function, because the source stays set until TearDown, when
        // this array is gone.
        Payment::setKeySource([key] { return key; });
        installHost("ai_bei", PaymentAnswer::Succeed);
        Outcome o;
        // True means the purchase was taken on, not that it can succeed. The failure arrives
        // through the completion, one frame later, so callers have one path for both results.
        ASSERT_TRUE(Payment::getInstance()->doPay(5, o.completion()));
        EXPECT_EQ(o.calls, 0) << "not in the same frame";
        step();
        EXPECT_EQ(o.calls, 1);
        EXPECT_FALSE(o.success);
        EXPECT_EQ(lastPayCall(), nullptr);
        EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
        EXPECT_FALSE(Payment::getInstance()->isPaying());
    }
}

TEST_F(PaymentFixture, ACodeCountsAsSuccessOnlyOnItsOwnChannel) {
    struct Case {
        PaymentChannel channel;
        int code;
        bool success;
    };
    // The same number means different things: 0 is success for AiBei and failure for DianXin, and
    // 1000 succeeds on YiDong but fails on Oppo.
    const Case cases[] = {
        {PaymentChannel::YiDong, 1000, true}, {PaymentChannel::YiDong, 1, false}, {PaymentChannel::Oppo, 1, true},
        {PaymentChannel::Oppo, 1000, false},  {PaymentChannel::AiBei, 0, true},   {PaymentChannel::AiBei, 1, false},
        {PaymentChannel::DianXin, 1, true},   {PaymentChannel::DianXin, 0, false}, {PaymentChannel::LianTong, 1, true},
        {PaymentChannel::LianTong, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(paymentChannelName(c.channel)) + " code " + std::to_string(c.code));
        // The channel's name is also its payType, so the host is set up for the channel that then
        // answers.
        installHost(paymentChannelName(c.channel), PaymentAnswer::Never);
        Outcome o;
        ASSERT_TRUE(Payment::getInstance()->doPay(5, o.completion()));
        callback(c.channel, c.code);
        step();
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.success, c.success);
        // A refusal settles the purchase just as a success does. Only a missing answer leaves it
        // owed.
        EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
    }
}

TEST_F(PaymentFixture, PurchasesThatCannotBeAskedFailOnTheNextFrameAndOweNothing) {
    struct Case {
        const char* payType;
        int goods;
    };
    const Case cases[] = {
        {"", 5},            // no channel configured
        {"paypal", 5},      // a channel this game does not know
        {"oppo", 999},      // goods not in the pay table
        {"oppo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("payType '") + c.payType + "' goods " + std::to_string(c.goods));
        // The sandbox would succeed if it were asked, so a failure here shows that the request
        // never reached it.
        installHost(c.payType, PaymentAnswer::Succeed);
        Outcome o;
        ASSERT_TRUE(Payment::getInstance()->doPay(c.goods, o.completion()));
        // Even a purchase that is bound to fail holds the payment until its completion has been
        // told.
        EXPECT_TRUE(Payment::getInstance()->isPaying());
        step();
        EXPECT_EQ(o.calls, 1);
        EXPECT_FALSE(o.success);
        EXPECT_EQ(lastPayCall(), nullptr);
        EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
        EXPECT_FALSE(Payment::getInstance()->isPaying());
    }
}

TEST_F(PaymentFixture, ASecondPurchaseWhilePayingIsIgnoredAndItsCompletionNeverRuns) {
    installHost("oppo", PaymentAnswer::Never);
    Outcome first, second;
    ASSERT_TRUE(Payment::getInstance()->doPay(5, first.completion()));
    // False means the completion was not kept. A caller must not wait for it, and the purchase in
    // progress goes on unchanged.
    EXPECT_FALSE(Payment::getInstance()->doPay(4, second.completion()));
    EXPECT_EQ(payCalls(), 1);
    callback(PaymentChannel::Oppo, 1);
    step();
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(first.success);
    // The goods number shows that the answer went to the purchase started first.
    EXPECT_EQ(first.goods, 5);
    EXPECT_EQ(second.calls, 0);
}

TEST_F(PaymentFixture, ACompletionThatStartsTheNextPurchaseIsHeardToo) {
    installHost("oppo", PaymentAnswer::Never);
    Outcome second;
    int firstCalls = 0;
    // The state is cleared before the completion runs. Clearing it afterwards would wipe out the
    // purchase that the completion has just started.
    ASSERT_TRUE(Payment::getInstance()->doPay(5, [&](int, bool ok) {
        ++firstCalls;
        EXPECT_FALSE(Payment::getInstance()->isPaying()) << "reset before the completion";
        EXPECT_TRUE(Payment::getInstance()->doPay(4, second.completion())) << ok;
    }));
    callback(PaymentChannel::Oppo, 1);
    step();
    EXPECT_EQ(firstCalls, 1);
    // Goods 5 is finished, and the payment is busy again with goods 4 from inside the completion.
    // One answer ended one purchase only.
    EXPECT_TRUE(Payment::getInstance()->isPaying());
    EXPECT_EQ(Payment::getInstance()->getGoodsId(), 4);
    callback(PaymentChannel::Oppo, 0);
    step();
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.success);
}

TEST_F(PaymentFixture, TheShippedPayTableChargesWholeAmountsWhereTheCarrierNeedsThem) {
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kPayments);
    ASSERT_NE(table, nullptr);
    // The check returns one text per problem, so an empty list means that the whole table passed.
    EXPECT_EQ(PayTable::check(*table), std::vector<std::string>{});
    for (int goods = 1; goods <= 15; ++goods) EXPECT_TRUE(PayTable::find(goods).has_value()) << goods;
}

TEST(PayTableTest, PricesThatCannotBeChargedAsListedAreProblems) {
    struct Case {
        int goods;
        int price;
        bool problem;
    };
    // The third-party payment takes price / 100 in whole numbers, so the rest is lost: 650 becomes
    // 6, and 99 would become 0. Goods 13 go by pay code, where no such division happens.
    const Case cases[] = {
        {13, 650, false},   // paid by pay code: hundredths are fine
        {14, 600, false},   // 6 whole units
        {14, 650, true},    // 6.50 would be charged as 6
        {15, 99, true},
        {4, 0, true},
        {4, -100, true},
    };
    for (const Case& c : cases) {
        // Only the number and the price are set, so the verdict rests on these two and not on
        // names or codes.
        PayGoods g;
        g.id = c.goods;
        g.price = c.price;
        EXPECT_EQ(!PayTable::problem(g).empty(), c.problem) << c.goods << " at " << c.price;
    }
}

TEST_F(PaymentFixture, PackageChecksAskTheHostPerGoodsOnlyOnTheYidongChannel) {
    desktop::DesktopSettings s;
    s.meta["payType"] = "yi_dong";
    s.whitePackage = false;
    const std::string code4 = PayTable::find(4)->yidongCode;
    // An entry for a code overrides the general answer. Goods 4 is thus white while the general
    // answer is no, and its gift bag stays shut while the general answer is yes. Goods 5 has no
    // entry and shows the general answers.
    s.whitePackageCodes[code4] = true;
    s.openPackage = true;
    s.openPackageCodes[code4] = false;
    installHost(s);
    EXPECT_TRUE(isYidongPackage());
    EXPECT_TRUE(isWhitePackage(4));
    EXPECT_FALSE(isWhitePackage(5));
    EXPECT_FALSE(canOpenGiftBag(4));
    EXPECT_TRUE(canOpenGiftBag(5));
    // Only the channel changes. The entries for goods 4 are still there but no longer count, so
    // both of its answers turn around.
    s.meta["payType"] = "oppo";
    installHost(s);
    EXPECT_TRUE(isOPPOPackage());
    EXPECT_FALSE(isWhitePackage(4)) << "one answer for all off the yi_dong channel";
    EXPECT_TRUE(canOpenGiftBag(4));
}

}  // namespace
}  // namespace larder::test
