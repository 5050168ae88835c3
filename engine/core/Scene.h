#pragma once
// The root of what the director shows. A scene fills the design size.
#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Node* cloneSelf() const override;
};

}  // namespace eng
