/*
 * Finds the first widget that passes a test, checking a node before its children; the public
 * searches differ only in the test they hand to the shared recursion.
 */
#include "engine/media/ui/Helper.h"

namespace eng::ui {

namespace {
template <class Match>
Widget* seek(Node* n, const Match& match, int depth) {
    if (!n || depth > 256) return nullptr;  // deeper than any screen: stop rather than overflow
    if (auto* w = dynamic_cast<Widget*>(n); w && match(w)) return w;
    // Sorting first makes draw order decide which duplicate is returned.
    n->sortAllChildren();
    for (Node* c : n->getChildren())
        if (Widget* found = seek(c, match, depth + 1)) return found;
    return nullptr;
}
}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    return seek(root, [&](Widget* w) { return w->getName() == name; }, 0);
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return seek(root, [&](Widget* w) { return w->getTag() == tag; }, 0);
}

}  // namespace eng::ui
