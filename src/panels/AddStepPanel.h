#pragma once
// The offer when a level runs out of steps: five more steps for real money
// ("Lost_1.csb", built and shown at once, with the mask). "gou_mai" pays
// goods 4 through the payment channel; on success the panel closes and the
// level goes on with five more steps; on failure the offer stays. "cha"
// closes it and the defeat follows. While a payment is on its way the
// offer cannot be closed: the player has paid, or may have, and the steps
// are theirs. A success that comes when the level is already gone is paid
// as the pay table's contents of the goods (the five-more-steps booster).
#include <functional>
#include <memory>

#include "panels/BasePanel.h"

namespace larder {

class AddStepPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Lost_1.csb";
    static constexpr int kGoods = 4;
    static constexpr int kSteps = 5;
    static constexpr int kButtonSound = 31;

    // onBought: the board takes five more steps and goes on; onDeclined: it
    // shows its defeat. The number of offers made so far is the board's
    // business, not the panel's.
    static AddStepPanel* create(std::function<void()> onBought, std::function<void()> onDeclined, int offers = 0);
    bool init(std::function<void()> onBought, std::function<void()> onDeclined);
    ~AddStepPanel() override;
    void lazyInit() override;

    void buy();
    void close();
    bool isPaying() const { return paying_; }
    eng::Node* getLayout() const { return layout_; }

private:
    void finish(const std::function<void()>& then);

    std::function<void()> onBought_, onDeclined_;
    eng::Node* layout_ = nullptr;
    bool paying_ = false;
    bool done_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace larder
