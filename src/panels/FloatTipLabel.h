#pragma once
// The short notice that floats up in the middle of the screen and fades
// (a chapter lock's star count, tickets already full, a screen that comes
// later). Each user creates its label once, adds it to its layer and
// replays it; a replay while it floats starts it again from below.
#include <string>

namespace eng {
class Node;
}

namespace larder {

class ScalableLabel;

namespace panels {

inline constexpr const char* kFloatTipBackground = "tz_ti_shi_di.png";
inline constexpr const char* kFloatTipFont = "mnjyh.ttf";
inline constexpr float kFloatTipLineWidth = 500;

// A hidden label, or null when its background or font does not load.
larder::ScalableLabel* createFloatTipLabel(const std::string& text);
void playFloatTipLabel(eng::Node* label);

}  // namespace panels

}  // namespace larder
