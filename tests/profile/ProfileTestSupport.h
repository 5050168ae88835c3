/*
 * Gives a profile test its own save location and clock. SetUp makes a fresh directory, points the
 * process-wide FileUtils at it and installs a time source that reads now; TearDown undoes these
 * steps. Tests move time with setNow and advance.
 */
#pragma once
// A private writable directory and a hand-moved clock for profile tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/FileUtils.h"
#include "util/GameUtils.h"

namespace larder::test {

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        // The pid keeps parallel test processes apart, and the serial keeps tests within one
        // process apart.
        dir = std::filesystem::temp_directory_path() /
              ("larder-profile-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir);
        oldWritable = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        setNow(kNoon);
    }
    void TearDown() override {
        // The time source captured this fixture's address, so it must go before the fixture does.
        setCurrentTimeSource({});
        eng::FileUtils::getInstance()->setWritablePath(oldWritable);
        std::filesystem::remove_all(dir);
    }

    void setNow(std::time_t t) {
        now = t;
        setCurrentTimeSource([this] { return now; });
    }
    void advance(std::time_t seconds) { now += seconds; }

    // Noon (local time) on 10 March 2026, far from any clock change.
    static std::time_t localTime(int year, int month, int day, int h, int m, int s) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = h;
        tm.tm_min = m;
        tm.tm_sec = s;
        // Lets mktime work out daylight saving for the date.
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }
    inline static const std::time_t kNoon = localTime(2026, 3, 10, 12, 0, 0);

    std::filesystem::path dir;
    std::string oldWritable;
    std::time_t now = 0;
};

}  // namespace larder::test
