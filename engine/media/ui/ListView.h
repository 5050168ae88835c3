#pragma once
// A scroll view of items in a row or column: vertical lists stack items
// from the top down, horizontal ones from the left, `itemsMargin` apart,
// each aligned across the list by the gravity. The container grows to hold
// them all and the layout is redone at once on every change, keeping the
// top (or left) of what is shown in place.
#include <vector>

#include "engine/media/ui/ScrollView.h"

namespace eng::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    // The model is cloned by pushBackDefaultItem / insertDefaultItem.
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(std::size_t index);
    void pushBackCustomItem(Widget* item);
    // An index past the end appends.
    void insertCustomItem(Widget* item, std::size_t index);
    // Out-of-range indices are ignored.
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(std::size_t index) const;
    // An item taken out of the list by other means (removeFromParent) is
    // no item any more.
    const std::vector<Widget*>& getItems() const;
    // -1 when the widget is not an item.
    long getIndex(Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }
    void setDirection(Direction d);

    // Lays the items out again (after an item changed size).
    void doLayout();
    void forceDoLayout() { doLayout(); }
    void refreshView() { doLayout(); }
    // Brings the item's anchor point (fractions of its size) to the point
    // of the view given by fractions of the view's size.
    void jumpToItem(std::size_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(std::size_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                      float seconds);

    void setContentSize(const Size& size) override;
    ~ListView() override;
    ListView() = default;

protected:
    Node* cloneSelf() const override;
    void afterClone(const ScrollView* original) override;
    Vec2 positionForItem(std::size_t index, const Vec2& ratio, const Vec2& anchor) const;

    // Drops items that left the container behind the list's back.
    void dropStrayItems() const;

    mutable std::vector<Widget*> items_;  // retained
    Widget* model_ = nullptr;     // retained
    float margin_ = 0;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
};

}  // namespace eng::ui
