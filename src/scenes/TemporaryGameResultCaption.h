#pragma once
// TEMPORARY: stands in for the victory and defeat screens until they exist.
// A caption over the finished level: the stars, score and rewards of a win,
// or the reason of a defeat. The game scene leaves for the map a moment
// later, or at once when the caption is tapped.
#include <functional>
#include <string>

#include "engine/core/Layer.h"

namespace larder {

struct LevelOutcome;

class TemporaryGameResultCaption : public eng::LayerColor {
public:
    static constexpr int kOutOfStepsText = 7;
    static constexpr int kNoMoveText = 8;

    static TemporaryGameResultCaption* create(const larder::LevelOutcome& outcome, int maxStars,
                                              std::function<void()> onTap);
    bool init(const larder::LevelOutcome& outcome, int maxStars, std::function<void()> onTap);

    // The caption's lines, as shown.
    const std::string& getTitle() const { return title_; }
    const std::string& getDetail() const { return detail_; }

    // The text of a defeat's reason: game text 7 when out of steps, 8 when
    // no move was left; "" for any other reason.
    static std::string reasonText(int reason);

private:
    std::function<void()> onTap_;
    std::string title_, detail_;
};

}  // namespace larder
