#pragma once
// A hidden credits notice over the level map. Four invisible corner areas
// count taps; a fixed sequence of corners shows the company text (the first
// after a delay, the second at once). The areas together cover the whole map,
// so they claim touches without swallowing them: the map under them still
// hears every touch. The notice itself claims touches only while shown.
#include <array>

#include "engine/core/Node.h"

namespace eng {
class Label;
class LayerColor;
}  // namespace eng

namespace larder {

class Copyright : public eng::Node {
public:
    static constexpr const char* kTextTable = "a.dbc";
    static constexpr const char* kCompanyLayerName = "companyLayer";
    static constexpr int kDelayedShowTag = 1;
    static constexpr float kShowDelay = 5.0f;
    enum Corner { TopLeft = 1, TopRight = 2, BottomLeft = 3, BottomRight = 4 };
    using Sequence = std::array<int, 8>;
    static const Sequence kDelayedSequence;
    static const Sequence kInstantSequence;

    static Copyright* create();
    bool init() override;

    // What a finished touch on a corner does.
    void cornerTapped(int corner);

    eng::LayerColor* getCompanyLayer() const { return company_; }
    eng::Label* getLabel() const { return label_; }

private:
    static std::string tableText(int row);
    eng::LayerColor* company_ = nullptr;
    eng::Label* label_ = nullptr;
    std::size_t delayedPos_ = 0;
    std::size_t instantPos_ = 0;
};

}  // namespace larder
