#pragma once
// One gift bag, bought for real money: its picture, its price (on the
// builds that show one) and its buy button. A bought bag leaves the map's
// column of gift bags. The purchase completes whether or not the panel is
// still open by then (it grants once either way); an open panel then closes.
#include <functional>
#include <memory>

#include "panels/BasePanel.h"

namespace eng {
class SkeletonAnimation;
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

class GiftBagPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Li_Bao.csb";
    static constexpr int kGiftBagTable = 28;

    // `removeGiftBag` takes a bought bag's icon off the map (may be empty).
    static GiftBagPanel* create(std::function<void(int)> removeGiftBag = {});
    bool init(std::function<void(int)> removeGiftBag);
    void lazyInit() override;
    ~GiftBagPanel() override;

    void show(eng::EventCustom* event);
    void buyCallback();
    // Closes with the animation; `chained` (the close buttons) lets the
    // map's pop-up chain go on afterwards.
    void close(bool chained);

    int getGiftBag() const { return bag_; }
    bool isBought() const { return bought_; }
    bool isWhite() const { return white_; }
    eng::Node* getLayout() const { return layout_; }
    eng::ui::Widget* getWidget(const std::string& name) const;

private:
    void onPurchase(int bag, bool success);

    std::function<void(int)> removeGiftBag_;
    eng::Node* layout_ = nullptr;
    bool built_ = false;
    int bag_ = 0;
    bool bought_ = false;
    bool white_ = false;
    // Completions hold this weakly: a panel gone since hears nothing.
    std::shared_ptr<GiftBagPanel*> self_;
};

}  // namespace larder
