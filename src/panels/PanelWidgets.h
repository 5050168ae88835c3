#pragma once
// Small helpers the panels share for the widgets of their layouts.
#include <functional>
#include <string>

namespace eng {
class Node;
namespace ui {
class Widget;
}
}  // namespace eng

namespace larder {

// The widget of that name under root (at any depth), or null.
eng::ui::Widget* findWidget(eng::Node* root, const std::string& name);
// The node of that name under root (at any depth), widget or not, or null:
// the holders the code fills are plain nodes of the layout.
eng::Node* findNode(eng::Node* root, const std::string& name);
// Sets the text of a text or text-atlas widget; others are left alone.
void setWidgetText(eng::ui::Widget* widget, const std::string& text);
// Calls `fn` when the widget is clicked (nothing without a widget).
void onClick(eng::ui::Widget* widget, std::function<void()> fn);

}  // namespace larder
