#pragma once
// Calls a function once, at its first update, and finishes. Never blocks.
#include <functional>

#include "actions/ActionBase.h"

namespace larder {

class FunctionAction : public ActionBase {
public:
    static FunctionAction* create(std::function<void()> fn);
    void update(float dt) override;

private:
    explicit FunctionAction(std::function<void()> fn) : ActionBase(false), fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

}  // namespace larder
