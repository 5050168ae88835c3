/*
 * Collects one level's figures in `record_` and its clock marks in `timing_`. recordStart() and
 * recordBeginScore() set the marks that the later play and bonus times are measured from, so the
 * steps must run in that order before recordEndScore() sends the record.
 */
#include "profile/PlayRecord.h"

#include <utility>

#include "profile/Statistics.h"

namespace larder {

PlayRecord::PlayRecord(ProcessorClock clock) : clock_(std::move(clock)) {}

void PlayRecord::recordStart() {
    timing_["startTime"] = static_cast<long long>(now());
    Statistics::getInstance()->postGameStart();
}

void PlayRecord::recordItems(const std::vector<int>& items) { record_["items"] = items; }

void PlayRecord::count(const std::string& name) {
    Config& entry = record_[name];
    // A name seen for the first time is null here and becomes 0, so the first count gives 1.
    if (!entry.is_number_integer()) entry = 0;
    entry = entry.get<long long>() + 1;
}

void PlayRecord::recordCastSkill(int heroIndex) { count("CastSkill_" + std::to_string(heroIndex)); }

void PlayRecord::recordCastPassiveSkill(int heroIndex) { count("CastPassiveSkill_" + std::to_string(heroIndex)); }

long long PlayRecord::secondsSince(const char* mark) const {
    const auto it = timing_.find(mark);
    const long long from = it != timing_.end() && it->is_number_integer() ? it->get<long long>() : 0;
    // Whole seconds, cut off: 2,900,000 ticks give 2. A missing mark is taken as 0.
    return (static_cast<long long>(now()) - from) / kTicksPerSecond;
}

void PlayRecord::recordBeginScore(int stepsLeft, int starsLit, int score) {
    record_["step"] = stepsLeft;
    record_["preStar"] = starsLit;
    record_["preScore"] = score;
    timing_["beginBounsTime"] = static_cast<long long>(now());
    record_["playTime"] = secondsSince("startTime");
}

void PlayRecord::recordEndScore(int starsLit, int score) {
    record_["star"] = starsLit;
    record_["score"] = score;
    record_["bonusTime"] = secondsSince("beginBounsTime");
    Statistics::getInstance()->postGameWinStat(record_);
}

}  // namespace larder
