#pragma once
// Real-money purchases through the payment channel the host's metadata
// names ("payType"). One purchase at a time: `doPay` asks the host, the
// host answers through the channel's native callback (on any thread; the
// answer is handed to the main thread first), and the purchase's completion
// hears (goods id, success) exactly once.
//
// A purchase is granted exactly once, whatever the host does:
// - every purchase asked of the host is written into the profile (and saved)
//   before the host is asked, and leaves it in the same save that grants it;
// - the host answers in order, so an answer belongs to the oldest purchase
//   of its channel still owed one: a second answer, an answer while nothing
//   is owed and an answer through another channel are dropped;
// - a purchase the host does not answer in time, and one that cannot be
//   asked at all (no channel named, no pay code, no key), completes with a
//   failure (the latter on the next frame), so no waiting panel stays up;
//   the first stays owed, and its answer when it comes (in this run or after
//   a restart) is no longer the completion's to hear: a success grants the
//   goods' contents from the pay table instead.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "hostapi/HostCallbacks.h"
#include "hostapi/HostInterface.h"

namespace larder {

class Payment {
public:
    using Completion = std::function<void(int goodsId, bool success)>;
    using KeySource = std::function<std::string()>;
    using LateGrant = std::function<void(int goodsId)>;

    static constexpr const char* kPayTypeKey = "payType";
    // The deployer's setting that holds the "ai_bei" channel's private key.
    static constexpr const char* kKeyVariable = "LARDER_AI_BEI_KEY";
    static constexpr std::size_t kAiBeiKeyLength = 812;
    static constexpr float kDefaultAnswerSeconds = 120.0f;

    static Payment* getInstance();

    // Starts a purchase; false (and the completion dropped) while one is in
    // progress.
    bool doPay(int goodsId, Completion completion);
    bool isPaying() const { return paying_; }
    // The goods of the purchase in progress, -1 when idle.
    int getGoodsId() const { return goodsId_; }
    // Back to idle: not paying, goods -1, the completion dropped. Answers
    // owed by the host stay owed.
    void reset();

    // Listens for the host's answers (doPay does so too): call it at start so
    // that answers for purchases of an earlier run are heard.
    void attach();
    // Main thread: an answer of the host.
    void onHostResult(const PaymentResult& result);

    // How long the host has to answer before the purchase completes as failed.
    void setAnswerTimeout(float seconds) { answerSeconds_ = seconds; }
    float getAnswerTimeout() const { return answerSeconds_; }
    // Where the "ai_bei" key comes from (the environment variable above by
    // default; an empty source restores it). The key is read once, on the first payment that needs it,
    // handed to the host as it is, and never written anywhere.
    static void setKeySource(KeySource source);
    // What a late success grants; by default grantContents.
    void setLateGrant(LateGrant grant) { lateGrant_ = std::move(grant); }
    // Adds the pay table's contents of a goods to the profile (not saved).
    static void grantContents(int goodsId);

    // Purchases owed an answer, oldest first (kept in the profile).
    std::size_t owedCount() const;

    // The host call that pays a goods through a channel, if the goods can be
    // paid there: the method ("pay" or "payThridParty") and its arguments in
    // the host's order. Why not, in *why.
    struct HostRequest {
        std::string method;
        std::vector<HostValue> args;
    };
    static bool requestFor(PaymentChannel channel, int goodsId, HostRequest* out, std::string* why);

private:
    Payment() = default;
    void _doPay(int goodsId);
    void _payCallback(bool success, bool owed);
    void failNextFrame();
    void scheduleTimeout();
    void unscheduleAll();

    bool paying_ = false;
    bool asked_ = false;  // the host was asked for the purchase in progress
    int goodsId_ = -1;
    unsigned serial_ = 0;
    std::string channelName_;
    Completion completion_;
    LateGrant lateGrant_;
    float answerSeconds_ = kDefaultAnswerSeconds;
};

// The channel functions: each asks the host to pay a goods through its
// channel; false when the goods cannot be paid there (nothing is asked).
bool aibeiPay(int goodsId);
bool yidongPay(int goodsId);
bool oppoPay(int goodsId);
bool dianxinPay(int goodsId);
bool liantongPay(int goodsId);

}  // namespace larder
