#pragma once
// The calls the board makes into the presentation, heroes, guide, boosters,
// audio and statistics, recorded in order so that the board's logic can be
// checked against them. Calls whose work exists (effects, combos, sounds)
// do it and are recorded all the same; the record changes nothing in the
// game state.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace larder {

using ProduceTypeKey = std::pair<int, int>;

class BoardHooks {
public:
    // Only the most recent calls are kept, so that a long session or a bot
    // run does not grow the record without bound.
    static constexpr std::size_t kKept = 8192;
    void call(std::string what) {
        if (calls_.size() >= kKept) calls_.erase(calls_.begin(), calls_.begin() + kKept / 2);
        calls_.push_back(std::move(what));
    }
    const std::vector<std::string>& calls() const { return calls_; }
    // How many recorded calls start with `prefix`.
    int count(const std::string& prefix) const;
    bool has(const std::string& prefix) const { return count(prefix) > 0; }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

}  // namespace larder
