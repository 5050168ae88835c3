#pragma once
// Plays a skeletal animation and finishes when the skeleton reports that an
// animation of exactly the given name completed (the first time, also when
// it loops). Nothing else ends it.
//
// The skeleton is any node type with setToSetupPose(), setVisible(bool),
// setAnimation(track, name, loop) and setCompleteListener(callable taking a
// track entry whose getAnimation()->getName() names the animation), as the
// engine's skeleton node has. create() builds the small adapter for it.
#include <functional>
#include <memory>
#include <string>

#include "actions/ActionBase.h"
#include "engine/core/Node.h"

namespace larder {

class SpineAction : public ActionBase {
public:
    // What the action asks of its skeleton.
    class Skeleton {
    public:
        virtual ~Skeleton() = default;
        virtual eng::Node* node() const = 0;
        virtual void setToSetupPose() = 0;
        virtual void setVisible(bool visible) = 0;
        virtual void setAnimation(int track, const std::string& name, bool loop) = 0;
        // Replaces the skeleton's completion listener; an empty callable
        // leaves it without one.
        virtual void setCompleteListener(std::function<void(const std::string& animation)> listener) = 0;
    };

    // Null without a skeleton. Takes a reference on the skeleton node.
    template <class S>
    static SpineAction* create(S* skeleton, const std::string& name, bool loop, bool blocking, int track = 0) {
        if (!skeleton) return nullptr;
        return make(std::make_unique<SkeletonOf<S>>(skeleton), name, loop, blocking, track);
    }
    static SpineAction* make(std::unique_ptr<Skeleton> skeleton, const std::string& name, bool loop,
                             bool blocking, int track);
    ~SpineAction() override;

    // Sets the setup pose, shows the skeleton, starts the animation and
    // listens for its completion, then runs the base start.
    void onStart() override;
    void update(float dt) override;

    const std::string& getAnimationName() const { return name_; }
    eng::Node* getSkeletonNode() const { return skeleton_->node(); }

private:
    template <class S>
    class SkeletonOf : public Skeleton {
    public:
        explicit SkeletonOf(S* s) : s_(s) {}
        eng::Node* node() const override { return s_; }
        void setToSetupPose() override { s_->setToSetupPose(); }
        void setVisible(bool visible) override { s_->setVisible(visible); }
        void setAnimation(int track, const std::string& name, bool loop) override {
            s_->setAnimation(track, name, loop);
        }
        void setCompleteListener(std::function<void(const std::string&)> listener) override {
            if (!listener) {
                s_->setCompleteListener(nullptr);
                return;
            }
            s_->setCompleteListener([listener](auto* entry) {
                if (entry && entry->getAnimation()) listener(std::string(entry->getAnimation()->getName()));
            });
        }

    private:
        S* s_;
    };

    SpineAction(std::unique_ptr<Skeleton> skeleton, const std::string& name, bool loop, bool blocking, int track);
    // Removes the completion listener while it is this action's own.
    void dropListener();

    std::unique_ptr<Skeleton> skeleton_;
    std::string name_;
    bool loop_;
    int track_;
    // Set through the listener; shared so that a listener that outlives
    // this action touches nothing freed.
    std::shared_ptr<bool> completed_ = std::make_shared<bool>(false);
};

}  // namespace larder
