#pragma once
// What the board notes about one level as it is played (steps, stars, score,
// times, skills cast, boosters chosen); it goes to the statistics when the
// level is won. The board owns one and calls the record steps from its
// sequences.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace larder {

// A tree of named values; the records use it as a flat map in which
// operator[](name) yields the value under the name, made empty when absent.
using Config = nlohmann::json;

class PlayRecord {
public:
    // Processor-clock readings in millionths of a second (the C library's clock()).
    using ProcessorClock = std::function<std::clock_t()>;
    static constexpr std::clock_t kTicksPerSecond = 1000000;

    explicit PlayRecord(ProcessorClock clock = {});

    // End of the level's start sequence; reports the start to the statistics.
    void recordStart();
    // The boosters chosen before the level.
    void recordItems(const std::vector<int>& items);
    void recordCastSkill(int heroIndex);
    void recordCastPassiveSkill(int heroIndex);
    // All goals are met: steps left, star marks lit (0 to 3) and score now.
    void recordBeginScore(int stepsLeft, int starsLit, int score);
    // The bonus is over: the final stars and score; reports the win.
    void recordEndScore(int starsLit, int score);

    const Config& record() const { return record_; }
    const Config& timing() const { return timing_; }

private:
    std::clock_t now() const { return clock_ ? clock_() : std::clock(); }
    void count(const std::string& name);
    long long secondsSince(const char* mark) const;

    ProcessorClock clock_;
    Config record_ = Config::object();
    Config timing_ = Config::object();
};

}  // namespace larder
