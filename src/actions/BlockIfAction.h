#pragma once
// Holds its place while a condition holds: finishes at the first update in
// which the condition returns false. Without a condition it never finishes.
#include <functional>

#include "actions/ActionBase.h"

namespace larder {

class BlockIfAction : public ActionBase {
public:
    using Condition = std::function<bool(BlockIfAction*)>;
    static BlockIfAction* create(Condition condition, bool blocking);
    void update(float dt) override;

private:
    BlockIfAction(Condition condition, bool blocking) : ActionBase(blocking), condition_(std::move(condition)) {}
    Condition condition_;
};

}  // namespace larder
