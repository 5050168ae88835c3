/*
 * Carries a purchase from the request to the host through to its grant, surviving a late answer or
 * a restart. doPay starts one purchase at a time; _doPay builds the request, writes the goods into
 * the profile's owed list, saves, and only then asks the host. The answer reaches onHostResult,
 * which matches it to an owed entry and either completes the purchase in progress or grants an
 * older one. A timeout ends the waiting but leaves the entry owed. Starting, ending and resetting
 * share paying_, asked_ and serial_.
 */
#include "panels/Payment.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "hostapi/HostCalls.h"
#include "panels/Items.h"
#include "panels/PayTable.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder {

namespace {

constexpr const char* kFailKey = "payCallback";
constexpr const char* kTimeoutKey = "payTimeout";

std::string keyFromEnvironment() {
    const char* v = std::getenv(Payment::kKeyVariable);
    return std::string(v != nullptr ? v : "");
}

Payment::KeySource& keySource() {
    static Payment::KeySource source = keyFromEnvironment;
    return source;
}

// The key as read on the first payment that needed it (read once).
std::optional<std::string>& cachedKey() {
    static std::optional<std::string> key;
    return key;
}

// Checks length and alphabet without decoding anything; an unset key is empty and fails on its
// length.
bool isBase64Key(const std::string& key) {
    if (key.size() != Payment::kAiBeiKeyLength) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
               c == '=';
    });
}

// A reference to the profile's own list, so adding or erasing an entry changes what the next save
// writes.
std::vector<PendingPayment>& owed() { return UserData::getInstance()->pendingPayments_; }

eng::Scheduler* scheduler() { return eng::Director::getInstance()->getScheduler(); }

void send(const Payment::HostRequest& r) {
    // The third-party call takes a single whole amount; other requests pass their argument list as
    // it is.
    if (r.method == "payThridParty")
        host::payThridParty(std::get<int>(r.args.at(0)));
    else
        host::pay(r.args);
}

// Sends the bare request, with no owed entry, timeout or completion; those belong to doPay.
bool payThrough(PaymentChannel channel, int goodsId) {
    Payment::HostRequest r;
    if (!Payment::requestFor(channel, goodsId, &r, nullptr)) return false;
    send(r);
    return true;
}

}  // namespace

Payment* Payment::getInstance() {
    static Payment* instance = new Payment();
    return instance;
}

void Payment::setKeySource(KeySource source) {
    keySource() = source ? std::move(source) : KeySource(keyFromEnvironment);
    // Forgets the key already read, so the next ai_bei request asks the new source. An empty
    // source brings the environment variable back.
    cachedKey().reset();
}

// Builds the host call without sending it. Both out and why may be null, and out is written only
// on success.
bool Payment::requestFor(PaymentChannel channel, int goodsId, HostRequest* out, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    const std::optional<PayGoods> g = PayTable::find(goodsId);
    if (!g) return fail("goods " + std::to_string(goodsId) + " is not in the pay table");
    if (const std::string p = PayTable::problem(*g); !p.empty()) return fail("goods " + std::to_string(goodsId) + ": " + p);
    auto code = [&](const std::string& c, const char* column) {
        if (c.empty()) return fail("goods " + std::to_string(goodsId) + " has no " + column + " pay code");
        return true;
    };
    HostRequest r;
    r.method = "pay";
    switch (channel) {
        case PaymentChannel::AiBei: {
            // Whatever the source returns is kept, even an empty key, until setKeySource clears
            // it.
            if (!cachedKey()) cachedKey() = keySource()();
            // Never quoted in a reason: the key stays between the setting and the host.
            if (!isBase64Key(*cachedKey())) return fail("the ai_bei key is not configured");
            // The host reads these by position, so their order is part of the call.
            r.args = {UserData::getInstance()->userId_, goodsId, generateUniqueID(0), *cachedKey()};
            break;
        }
        case PaymentChannel::YiDong:
            if (!code(g->yidongCode, "yi_dong")) return false;
            r.args = {g->yidongCode, g->price};
            break;
        case PaymentChannel::Oppo: r.args = {g->price, g->name, g->description}; break;
        case PaymentChannel::DianXin:
            if (goodsId >= PayTable::kFirstThirdPartyGoods) {
                r.method = "payThridParty";
                // Exact, because problem has already refused third-party prices that 100 does not
                // divide: 600 becomes 6.
                r.args = {g->price / 100};
            } else {
                if (!code(g->dianxinCode, "dian_xin")) return false;
                r.args = {g->dianxinCode};
            }
            break;
        case PaymentChannel::LianTong:
            if (!code(g->liantongCode, "lian_tong")) return false;
            r.args = {g->liantongCode};
            break;
    }
    if (out) *out = std::move(r);
    return true;
}

bool aibeiPay(int goodsId) { return payThrough(PaymentChannel::AiBei, goodsId); }
bool yidongPay(int goodsId) { return payThrough(PaymentChannel::YiDong, goodsId); }
bool oppoPay(int goodsId) { return payThrough(PaymentChannel::Oppo, goodsId); }
bool dianxinPay(int goodsId) { return payThrough(PaymentChannel::DianXin, goodsId); }
bool liantongPay(int goodsId) { return payThrough(PaymentChannel::LianTong, goodsId); }

void Payment::attach() {
    HostCallbacks* callbacks = HostCallbacks::getInstance();
    // The handler is in place before the waiting answers are taken, so both ways lead to
    // onHostResult.
    callbacks->setPaymentHandler([this](const PaymentResult& r) { onHostResult(r); });
    // Answers that came before anyone listened.
    for (const PaymentResult& r : callbacks->takePaymentResults()) onHostResult(r);
}

// Clears the purchase in progress and its timers. The owed list and serial_ are left alone, so a
// late answer can still be matched.
void Payment::reset() {
    unscheduleAll();
    paying_ = false;
    asked_ = false;
    goodsId_ = -1;
    channelName_.clear();
    completion_ = nullptr;
}

std::size_t Payment::owedCount() const { return owed().size(); }

void Payment::unscheduleAll() {
    // Peeks so that a reset without a director does not create one.
    if (eng::Director::peekInstance() == nullptr) return;
    scheduler()->unschedule(kFailKey, this);
    scheduler()->unschedule(kTimeoutKey, this);
}

bool Payment::doPay(int goodsId, Completion completion) {
    // True means the purchase was started, not that it was paid; the outcome comes through the
    // completion.
    if (paying_) return false;
    // Done before paying_ is set, so answers that were waiting are treated as older purchases and
    // not as this one's.
    attach();
    paying_ = true;
    asked_ = false;
    goodsId_ = goodsId;
    completion_ = std::move(completion);
    // A timer remembers this number and does nothing once another purchase has begun.
    ++serial_;
    _doPay(goodsId);
    return true;
}

void Payment::_doPay(int goodsId) {
    Statistics::getInstance()->payBegin(goodsId);
    channelName_ = host::getMeta(kPayTypeKey);
    const std::optional<PaymentChannel> channel = paymentChannelFromName(channelName_);
    HostRequest request;
    if (!channel || !requestFor(*channel, goodsId, &request, nullptr)) {
        // Nothing was asked, so no answer will come.
        failNextFrame();
        return;
    }
    // Written down before the host is asked: a purchase paid by a process
    // that dies before the answer is still owed to the next one.
    owed().push_back({goodsId, channelName_});
    SaveManager::getInstance()->save();
    // Both asked_ and the timeout are set before sending, so an answer arriving during the call is
    // recognised and its timer removed.
    asked_ = true;
    scheduleTimeout();
    send(request);
}

// Delays the failure to the scheduler, so the completion never runs inside the doPay call that
// supplied it.
void Payment::failNextFrame() {
    const unsigned serial = serial_;
    scheduler()->unschedule(kFailKey, this);
    scheduler()->schedule(
        [this, serial](float) {
            if (paying_ && serial == serial_ && !asked_) _payCallback(false, false);
        },
        this, 0.0f, 0, 0.0f, false, kFailKey);
}

void Payment::scheduleTimeout() {
    const unsigned serial = serial_;
    scheduler()->unschedule(kTimeoutKey, this);
    scheduler()->schedule(
        [this, serial](float) {
            // The purchase stays owed: its answer may still come.
            if (paying_ && serial == serial_) _payCallback(false, true);
        },
        this, 0.0f, 0, answerSeconds_, false, kTimeoutKey);
}

void Payment::_payCallback(bool success, bool /*owed*/) {
    // The goods id and the completion are taken out first, because reset wipes both.
    const int goods = goodsId_;
    Completion done = std::move(completion_);
    reset();  // first: a completion may start the next purchase
    if (done) {
        done(goods, success);
        Statistics::getInstance()->payEnd();
    }
}

void Payment::onHostResult(const PaymentResult& result) {
    std::vector<PendingPayment>& list = owed();
    const std::string channel = paymentChannelName(result.channel);
    // New entries go to the back, so this finds the oldest on the channel. With goods 3 left from
    // an earlier run and goods 5 now in progress, the first answer settles 3 as a late one; the
    // second finds a single entry and completes 5.
    const auto it = std::find_if(list.begin(), list.end(), [&](const PendingPayment& p) { return p.channel == channel; });
    if (it == list.end()) return;  // nothing owed on this channel: a second answer, or another channel's
    const int goods = it->goods;
    // The purchase in progress is the newest owed one; an older one of its
    // channel comes first, so the answer is the older one's.
    const bool current = paying_ && asked_ && channel == channelName_ &&
                         std::count_if(list.begin(), list.end(), [&](const PendingPayment& p) { return p.channel == channel; }) == 1;
    // Erased before the completion runs, since that may start a purchase which adds to this same
    // list. A failed late purchase simply leaves the list.
    list.erase(it);
    if (current) {
        _payCallback(result.success, false);
    } else if (result.success) {
        // A set lateGrant_ replaces the plain grant of the table's contents.
        if (lateGrant_)
            lateGrant_(goods);
        else
            grantContents(goods);
    }
    // The grant (the completion's or the late one) and the purchase leaving
    // the owed list are saved together.
    SaveManager::getInstance()->save();
}

// Contents of "6:60" add 60 of item 6. Nothing is saved here; onHostResult saves afterwards, and
// goods no longer in the table grant nothing.
void Payment::grantContents(int goodsId) {
    const std::optional<PayGoods> g = PayTable::find(goodsId);
    if (!g) return;
    for (const auto& [item, count] : items::parseItemDesc(g->contents)) UserData::getInstance()->addItem(item, count);
}

}  // namespace larder
