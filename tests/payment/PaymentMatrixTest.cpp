// Every answer the payment sandbox can give, on every way the game sells
// something for real money: each success is granted exactly once, nothing
// is granted without one, the waiting panel always closes, and a restart
// neither grants twice nor loses what was paid.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PaymentFixture.h"
#include "PurchasePaths.h"
#include "panels/Items.h"

namespace larder::test {
namespace {

using desktop::PaymentAnswer;

struct Answer {
    const char* name;
    PaymentAnswer answer;
    int delayMs;
    float timeout;       // how long the game waits for the host
    int grantedBefore;   // successes granted before the restart
    int owedBefore;      // purchases still owed an answer then
    int grantedAfter;    // and after it
};

const Answer kAnswers[] = {
    {"succeed", PaymentAnswer::Succeed, 0, 1.0f, 1, 0, 1},
    {"fail", PaymentAnswer::Fail, 0, 1.0f, 0, 0, 0},
    // The game stops waiting; the purchase stays owed, but no answer comes.
    {"never", PaymentAnswer::Never, 0, 0.5f, 0, 1, 0},
    {"twice", PaymentAnswer::Twice, 0, 1.0f, 1, 0, 1},
    {"late, from another thread", PaymentAnswer::Late, 40, 3.0f, 1, 0, 1},
    // The answer comes after the game stopped waiting: still granted, once.
    {"late, after the game stopped waiting", PaymentAnswer::Late, 400, 0.1f, 1, 0, 1},
    {"through another channel", PaymentAnswer::Other, 0, 0.5f, 0, 1, 0},
    {"after a restart", PaymentAnswer::Restart, 0, 0.5f, 0, 1, 1},
};

class PaymentMatrixTest : public PaymentFixture {};

TEST_F(PaymentMatrixTest, EverySandboxAnswerOnEveryPurchasePathGrantsExactlyOncePerSuccess) {
    for (const char* payType : {"oppo", "ai_bei", "dian_xin"})
        for (const Answer& a : kAnswers)
            for (const PurchasePath& path : purchasePaths()) {
                SCOPED_TRACE(std::string(payType) + ", " + a.name + ", " + path.name);
                *UserData::getInstance() = UserData();
                Payment::getInstance()->reset();
                Payment::getInstance()->setAnswerTimeout(a.timeout);
                installHost(payType, a.answer, a.delayMs);
                waitingShown_ = waitingClosed_ = 0;
                PathState state;
                path.start(state);
                ASSERT_EQ(payCalls(), 1);
                settle(std::max(90, static_cast<int>(a.timeout * 60) + 30));
                EXPECT_EQ(path.granted(state), a.grantedBefore);
                EXPECT_EQ(Payment::getInstance()->owedCount(), static_cast<std::size_t>(a.owedBefore));
                EXPECT_FALSE(Payment::getInstance()->isPaying());
                EXPECT_EQ(waitingShown_, 1);
                EXPECT_EQ(waitingClosed_, 1) << "the waiting panel closes";

                restart();
                EXPECT_EQ(path.granted(state), a.grantedAfter) << "after the restart";
                EXPECT_EQ(Payment::getInstance()->owedCount(), static_cast<std::size_t>(a.owedBefore - (a.grantedAfter - a.grantedBefore)));
                HostInterface::install(nullptr);
                host_ = nullptr;
                std::remove((dir_.path() / "sandbox-kept.txt").c_str());
            }
}

TEST_F(PaymentMatrixTest, AKillBetweenPayingAndGrantingLosesNothingAndGrantsNothingTwice) {
    for (const PurchasePath& path : purchasePaths()) {
        SCOPED_TRACE(path.name);
        *UserData::getInstance() = UserData();
        Payment::getInstance()->reset();
        // The host takes the money, but the game dies before it hears so.
        installHost("yi_dong", PaymentAnswer::Restart);
        PathState state;
        path.start(state);
        EXPECT_EQ(Payment::getInstance()->owedCount(), 1u);
        restart();  // killed: nothing more was saved
        EXPECT_EQ(path.granted(state), 1);
        EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
        restart();  // and again: the grant was saved with the purchase leaving the owed list
        EXPECT_EQ(path.granted(state), 1);

        // Killed once the grant is saved: the next run grants nothing more.
        installHost("yi_dong", PaymentAnswer::Succeed);
        path.start(state);
        settle();
        EXPECT_EQ(path.granted(state), 2);
        restart();
        EXPECT_EQ(path.granted(state), 2);
        EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
    }
}

TEST_F(PaymentMatrixTest, AnAnswerWhileNothingIsOwedIsDropped) {
    installHost("oppo", PaymentAnswer::Never);
    const int ticketsBefore = UserData::getInstance()->getItemCount(items::kTicket1);
    callback(PaymentChannel::Oppo, 1);
    callback(PaymentChannel::YiDong, 1000);
    settle(5);
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kTicket1), ticketsBefore);
    EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
}

TEST_F(PaymentMatrixTest, AStaleAnswerOfAnEarlierPurchaseIsNotTheCurrentOnes) {
    installHost("oppo", PaymentAnswer::Never);
    Payment::getInstance()->setAnswerTimeout(0.2f);
    Outcome first, second;
    ASSERT_TRUE(Payment::getInstance()->doPay(5, first.completion()));
    settle(20);  // gave up waiting: the first purchase failed, still owed
    ASSERT_EQ(first.calls, 1);
    EXPECT_FALSE(first.success);
    Payment::getInstance()->setAnswerTimeout(5.0f);
    ASSERT_TRUE(Payment::getInstance()->doPay(4, second.completion()));
    const int tickets = UserData::getInstance()->getItemCount(items::kTicket1);
    callback(PaymentChannel::Oppo, 1);  // the first purchase's answer, at last
    step(2);
    EXPECT_EQ(second.calls, 0) << "the current purchase waits for its own answer";
    EXPECT_EQ(UserData::getInstance()->getItemCount(items::kTicket1), tickets + 1) << "the first one was paid";
    callback(PaymentChannel::Oppo, 1);
    step(2);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(second.success);
    EXPECT_EQ(Payment::getInstance()->owedCount(), 0u);
}

}  // namespace
}  // namespace larder::test
