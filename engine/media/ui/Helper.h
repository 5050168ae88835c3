#pragma once
// Searches of a widget tree: depth-first, children in draw order, the root
// included. Null when nothing matches.
#include <string>

#include "engine/media/ui/Widget.h"

namespace eng::ui {

struct Helper {
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
};

}  // namespace eng::ui
