/*
 * Finds layout nodes by name and wires them up, accepting null throughout so that callers can
 * chain a search into onClick or setWidgetText without a check.
 */
#include "panels/PanelWidgets.h"

#include "engine/core/Node.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "engine/media/ui/Widget.h"

namespace larder {

eng::ui::Widget* findWidget(eng::Node* root, const std::string& name) {
    return root != nullptr ? eng::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

// A widget anywhere below root wins over a plain node of the same name. Otherwise the walk is
// depth first, testing a child before its descendants.
eng::Node* findNode(eng::Node* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    if (eng::Node* w = findWidget(root, name)) return w;
    for (eng::Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = findNode(child, name)) return found;
    }
    return nullptr;
}

void setWidgetText(eng::ui::Widget* widget, const std::string& text) {
    // A cast of null gives null, so a missing widget changes nothing.
    if (auto* label = dynamic_cast<eng::ui::Text*>(widget)) label->setString(text);
    if (auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(widget)) atlas->setString(text);
}

void onClick(eng::ui::Widget* widget, std::function<void()> fn) {
    if (widget == nullptr) return;
    widget->addClickEventListener([fn = std::move(fn)](eng::Ref*) { fn(); });
}

}  // namespace larder
