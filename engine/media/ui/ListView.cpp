/*
 * Keeps an ordered list of widgets and lines them up inside the scroll view's inner container.
 * items_ holds the order and one reference per item, while the container holds the same widgets as
 * children. Changes to the items, margin, gravity, direction or size end in doLayout, which sizes
 * the container and places the items again. Because a widget can leave the container without the
 * list being told, lookups first drop entries whose parent is no longer the container.
 */
#include "engine/media/ui/ListView.h"

#include <algorithm>

namespace eng::ui {

ListView* ListView::create() { return createAndInit<ListView>(); }

bool ListView::init() { return ScrollView::init(); }

ListView::~ListView() {
    for (Widget* w : items_) w->release();
    if (model_) model_->release();
}

void ListView::setItemModel(Widget* model) {
    // Retaining the new model before releasing the old one keeps it alive when the same model is
    // set again.
    if (model) model->retain();
    if (model_) model_->release();
    model_ = model;
}

void ListView::pushBackDefaultItem() { insertDefaultItem(items_.size()); }

void ListView::insertDefaultItem(std::size_t index) {
    if (!model_) return;
    if (auto* w = dynamic_cast<Widget*>(model_->clone())) insertCustomItem(w, index);
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Widget* item, std::size_t index) {
    // A null item or one already in the list is ignored, so each widget appears at most once.
    if (!item || getIndex(item) >= 0) return;  // (getIndex drops strays first)
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    item->retain();
    // An index past the end appends: with 3 items, index 10 becomes 3.
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())), item);
    inner_->addChild(item);
    doLayout();
}

void ListView::removeItem(std::size_t index) {
    dropStrayItems();
    if (index >= items_.size()) return;
    Widget* w = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    inner_->removeChild(w, true);
    // The list's own reference goes last, so w stays valid while the container removes it.
    w->release();
    doLayout();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    for (Widget* w : items_) {
        inner_->removeChild(w, true);
        w->release();
    }
    items_.clear();
    doLayout();
}

// The list's reference keeps a stray readable until its parent has been checked. remove_if calls
// the test once per element, so each stray is released exactly once. This also runs from const
// lookups, so indices may shift between calls.
void ListView::dropStrayItems() const {
    auto stray = [this](Widget* w) {
        if (w->getParent() == inner_) return false;
        w->release();
        return true;
    };
    items_.erase(std::remove_if(items_.begin(), items_.end(), stray), items_.end());
}

const std::vector<Widget*>& ListView::getItems() const {
    dropStrayItems();
    return items_;
}

Widget* ListView::getItem(std::size_t index) const {
    dropStrayItems();
    return index < items_.size() ? items_[index] : nullptr;
}

long ListView::getIndex(Widget* item) const {
    dropStrayItems();
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::setDirection(Direction d) {
    // Any direction other than horizontal becomes vertical, since the layout runs along a single
    // axis.
    ScrollView::setDirection(d == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // The size can be set before the inner container exists; there is nothing to lay out then.
    if (inner_) doLayout();
}

void ListView::doLayout() {
    if (!inner_) return;
    dropStrayItems();
    const bool vertical = direction_ != Direction::HORIZONTAL;
    float total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Size& s = items_[i]->getContentSize();
        // The margin goes between items only: heights 40 and 60 with a margin of 10 total 110.
        total += (vertical ? s.height * items_[i]->getScaleY() : s.width * items_[i]->getScaleX()) +
                 (i ? margin_ : 0);
    }
    if (vertical) setInnerContainerSize(Size(contentSize_.width, total));
    else setInnerContainerSize(Size(total, contentSize_.height));
    const Size& in = inner_->getContentSize();
    // The vertical cursor starts at the top and moves down, as y grows upwards. In a container 110
    // high, items of 40 and 60 with a margin of 10 get their bottom edges at 70 and 0; with
    // centred anchors their positions are 90 and 30.
    float cursor = vertical ? in.height : 0;
    for (Widget* w : items_) {
        Size s(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
        Vec2 a = w->getAnchorPoint();
        Vec2 p;
        if (vertical) {
            float x = 0;
            // Gravity acts across the list's direction, and a value that does not fit this axis
            // centres the item.
            if (gravity_ == Gravity::RIGHT) x = in.width - s.width;
            else if (gravity_ != Gravity::LEFT) x = (in.width - s.width) / 2;
            p = Vec2(x + a.x * s.width, cursor - s.height + a.y * s.height);
            cursor -= s.height + margin_;
        } else {
            float y = 0;
            if (gravity_ == Gravity::TOP) y = in.height - s.height;
            else if (gravity_ != Gravity::BOTTOM) y = (in.height - s.height) / 2;
            p = Vec2(cursor + a.x * s.width, y + a.y * s.height);
            cursor += s.width + margin_;
        }
        w->setPosition(p);
    }
}

Vec2 ListView::positionForItem(std::size_t index, const Vec2& ratio, const Vec2& anchor) const {
    Widget* w = getItem(index);
    // With no such item the current position is returned, so a jump or scroll has nowhere new to
    // go.
    if (!w) return inner_->getPosition();
    Vec2 a = w->getAnchorPoint();
    Size s(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
    // The item's chosen point in the container, then the container
    // position that puts it at the chosen point of the view.
    Vec2 itemPoint = w->getPosition() + Vec2((anchor.x - a.x) * s.width, (anchor.y - a.y) * s.height);
    Vec2 viewPoint(ratio.x * contentSize_.width, ratio.y * contentSize_.height);
    // In a vertical list with a view 200 high, ratio.y 0.5 gives view point 100; an item point at
    // 90 then needs the container at y = 10, before clamping.
    Vec2 target = viewPoint - itemPoint;
    // The other axis keeps its present position, so only the list's own direction moves.
    if (direction_ == Direction::HORIZONTAL) target.y = inner_->getPositionY();
    else target.x = inner_->getPositionX();
    return clampPosition(target);
}

void ListView::jumpToItem(std::size_t index, const Vec2& ratio, const Vec2& anchor) {
    // A scroll still running would otherwise go on moving the container after the jump.
    stopAutoScroll();
    setInnerContainerPosition(positionForItem(index, ratio, anchor));
}

void ListView::scrollToItem(std::size_t index, const Vec2& ratio, const Vec2& anchor, float seconds) {
    startAutoScroll(positionForItem(index, ratio, anchor), seconds, true);
}

Node* ListView::cloneSelf() const {
    ListView* l = ListView::create();
    copyScrollViewTo(l);
    l->margin_ = margin_;
    l->gravity_ = gravity_;
    // Set directly to avoid a layout here; the copy has no entries in items_ until afterClone adds
    // them and lays them out.
    l->direction_ = direction_;
    // The copy gets its own clone of the model, so later changes to one list's model do not show
    // in the other's new items.
    if (model_) l->setItemModel(dynamic_cast<Widget*>(model_->clone()));
    return l;
}

// The cloned items arrived as plain children of the container; they become
// the copy's items in the original's order.
void ListView::afterClone(const ScrollView* original) {
    auto* from = static_cast<const ListView*>(original);
    std::vector<Node*> kids = inner_->getChildren();
    for (Widget* item : from->items_) {
        // Items are matched by child position, which relies on the copied children keeping the
        // original's order. If the original's items sit at child positions 1 and 0, the copy takes
        // kids[1] and then kids[0].
        auto it = std::find(from->inner_->getChildren().begin(), from->inner_->getChildren().end(), item);
        std::size_t pos = static_cast<std::size_t>(it - from->inner_->getChildren().begin());
        if (pos < kids.size())
            if (auto* w = dynamic_cast<Widget*>(kids[pos])) {
                // This is the reference that the destructor and the removal methods later release.
                w->retain();
                items_.push_back(w);
            }
    }
    doLayout();
}

}  // namespace eng::ui
