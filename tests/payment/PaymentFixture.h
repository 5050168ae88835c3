/*
 * Drives Payment against a host that each test installs, and records what comes back. SetUp clears
 * the shared singletons; installHost hands the host to HostInterface and keeps a plain pointer for
 * reading its calls. Frames run through step and settle, which is how answers and time-outs reach
 * the completions. restart plays a new process: it builds the host again from the same settings
 * and reloads the profile from the scratch folder.
 */
#pragma once
// The shipped tables, a scratch writable folder, a fresh profile and the
// desktop host with its payment sandbox, for tests of real-money purchases.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../content/PackageMount.h"
#include "../support/TempDir.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "host/desktop/DesktopHost.h"
#include "hostapi/HostCallbacks.h"
#include "panels/CustomEvents.h"
#include "panels/Payment.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"

namespace larder::test {

// A key of the form the "ai_bei" channel takes; it opens nothing.
inline const std::string& testKey() {
    static const std::string key = [] {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string k;
        // Steps of 7 share no factor with 64, so the indexes 3, 10, 17 and so on visit the whole
        // alphabet before repeating.
        for (std::size_t i = 0; i < Payment::kAiBeiKeyLength; ++i) k += alphabet[(i * 7 + 3) % 64];
        return k;
    }();
    return key;
}

// What a completion heard.
struct Outcome {
    int calls = 0;
    // Stays -1 until the completion has run.
    int goods = -1;
    bool success = false;
    // The function holds a pointer to this Outcome, which must therefore outlive the purchase.
    Payment::Completion completion() {
        return [this](int g, bool ok) {
            ++calls;
            goods = g;
            success = ok;
        };
    }
};

class PaymentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(mountBuiltPackage());
        eng::FileUtils::getInstance()->setWritablePath(dir_.str());
        *UserData::getInstance() = UserData();
        HostCallbacks::getInstance()->reset();
        Payment::getInstance()->reset();
        Payment::getInstance()->setLateGrant({});
        // One second is 60 frames of step, so the default 90 frames of settle outlast it.
        Payment::getInstance()->setAnswerTimeout(1.0f);
        Payment::setKeySource([] { return testKey(); });
        // Comes after the director's reset, so the listeners join the dispatcher used during the
        // test.
        listenForWaiting();
        // Panels that sell something live in a running scene.
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        step();
    }
    void TearDown() override {
        Payment::getInstance()->reset();
        Payment::setKeySource({});
        Payment::getInstance()->setAnswerTimeout(Payment::kDefaultAnswerSeconds);
        HostInterface::install(nullptr);
        // Only borrowed from HostInterface, so it is cleared whenever the host is taken out.
        host_ = nullptr;
        HostCallbacks::getInstance()->reset();
        *UserData::getInstance() = UserData();
        unmountBuiltPackage();
        eng::Director::reset();
    }

    void listenForWaiting() {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->addCustomEventListener(events::kShowWaitMessage, [this](eng::EventCustom*) { ++waitingShown_; });
        d->addCustomEventListener(events::kCloseWaitMessage, [this](eng::EventCustom*) { ++waitingClosed_; });
    }

    // The desktop host with payType and the sandbox's answer.
    void installHost(const std::string& payType, desktop::PaymentAnswer answer, int delayMs = 30) {
        desktop::DesktopSettings s;
        s.meta["payType"] = payType;
        s.payment.answer = answer;
        s.payment.delayMs = delayMs;
        // The channel for answers that come through the wrong one, so it has to differ from
        // payType.
        s.payment.channel = payType == "lian_tong" ? "oppo" : "lian_tong";
        installHost(s);
    }
    void installHost(desktop::DesktopSettings s) {
        // Lies in the scratch folder, so a host built after a restart finds what the last one
        // kept.
        s.payment.keptFile = (dir_.path() / "sandbox-kept.txt").string();
        settings_ = s;
        auto host = std::make_unique<desktop::DesktopHost>(s);
        host->setLog([this](const std::string& line) { log_.push_back(line); });
        // Taken before the move below empties the unique_ptr.
        host_ = host.get();
        HostInterface::install(std::move(host));
    }

    // The process ends without another save and starts again: a new host
    // (the sandbox sends what it kept), the profile from disk, the payments
    // listening again.
    void restart() {
        // The profile is wiped in memory before loading, so whatever a test finds afterwards came
        // from disk. The new host is in place before attach, and update then lets it send its kept
        // answers.
        Payment::getInstance()->reset();
        HostInterface::install(nullptr);
        host_ = nullptr;
        HostCallbacks::getInstance()->reset();
        *UserData::getInstance() = UserData();
        SaveManager::getInstance()->load();
        installHost(settings_);
        Payment::getInstance()->attach();
        host_->update();
        settle();
    }

    // Frames until late answers and time-outs are over.
    void settle(int frames = 90) {
        // Runs the asked number of frames, then goes on while the sandbox still has late threads.
        // The cap of about 2000 frames ends the wait if one never finishes.
        for (int i = 0; i < frames || (host_ && host_->getSandbox().lateThreads() > 0); ++i) {
            step();
            if (i > 2000) break;
            // Late answers come in real time, not in frames, so the threads need real
            // milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // An answer that arrived just as the last thread ended still needs a frame to be heard.
        step(2);
    }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / 60);
    }

    std::vector<HostCall> payCallsMade() const {
        std::vector<HostCall> out;
        if (host_)
            for (const HostCall& c : host_->getCalls())
                if (c.method == "pay" || c.method == "payThridParty") out.push_back(c);
        return out;
    }
    int payCalls() const { return static_cast<int>(payCallsMade().size()); }
    const HostCall* lastPayCall() {
        const std::vector<HostCall> calls = payCallsMade();
        if (calls.empty()) return nullptr;
        // The list is a temporary, so the call is copied. The returned pointer stays valid, but
        // the next lastPayCall may overwrite what it shows.
        last_ = calls.back();
        return &last_;
    }
    // Answers through the host's entry points directly, so a test picks channel, code and moment
    // without the sandbox.
    static void callback(PaymentChannel c, int code) {
        switch (c) {
            case PaymentChannel::AiBei: aibeiPaymentCallback(code); break;
            case PaymentChannel::YiDong: yidongPaymentCallback(code); break;
            case PaymentChannel::DianXin: dianxinPaymentCallback(code); break;
            case PaymentChannel::LianTong: liantongPaymentCallback(code); break;
            case PaymentChannel::Oppo: oppoPaymentCallback(code); break;
        }
    }
    const std::vector<std::string>& hostLog() const { return log_; }

    TempDir dir_{"payment"};
    desktop::DesktopSettings settings_;
    desktop::DesktopHost* host_ = nullptr;
    std::vector<std::string> log_;
    HostCall last_;
    int waitingShown_ = 0;
    int waitingClosed_ = 0;
};

}  // namespace larder::test
