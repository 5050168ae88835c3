#pragma once
// Places a picture on a screen. A picture that cannot be read is left out
// (null), so a screen still builds when a file is missing.
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace larder {

eng::Sprite* addPicture(eng::Node* parent, const std::string& file, const eng::Vec2& position,
                        const eng::Vec2& anchor = {0.5f, 0.5f}, int zOrder = 0, int tag = -1);

}  // namespace larder
