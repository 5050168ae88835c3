#pragma once
// The base of every pop-up: a node that sits hidden in its host scene from
// the host's creation on, builds its contents from a layout only when first
// shown (lazyInit), and opens and closes with a dimming mask and a scaling
// animation. Panels are shown by custom events ("ev_show_..."); the
// listeners a panel registers leave with it when it exits (or, for a panel
// freed without ever entering a scene, when it is destroyed), so the
// dispatcher never calls a panel that is gone.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {
class EventCustom;
class EventListenerCustom;
}  // namespace eng

namespace larder {

class MaskLayer;

class BasePanel : public eng::Node {
public:
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr std::uint8_t kMaskOpacity = 180;
    static constexpr float kClosedScale = 0.5f;
    static constexpr int kCloseSound = 25;

    // Initialises the node and hides it.
    bool init() override;
    void onExit() override;
    ~BasePanel() override;

    // Makes the panel visible, fades the mask in (when asked), centres the
    // content on its first showing and scales it from half size up to
    // `scale`. Nothing happens without content.
    virtual void showPanel(eng::Node* content, bool withMask, float scale, bool keepOpacity);
    // Closes with the scaling animation and the closing sound (animated) or
    // at once, then calls `done` (may be empty). A panel that is not open
    // (hidden, or already closing) is left alone and `done` is not called,
    // so a second tap on a close button cannot run a completion twice. A
    // show while a close runs takes the panel back: the close and its
    // completion are dropped.
    virtual void closePanel(bool animated, std::function<void()> done);
    // Shown and not on its way out.
    bool isOpen() const { return isVisible() && !closing_; }
    bool isClosing() const { return closing_; }
    // Builds the panel's layout on its first call; later calls do nothing.
    virtual void lazyInit() = 0;

    // Listens for a custom event until the panel exits; a second
    // registration under one name replaces the first.
    void registerEvent(const std::string& name, std::function<void(eng::EventCustom*)> callback);
    bool isRegistered(const std::string& name) const { return events_.count(name) > 0; }

    larder::MaskLayer* getMask() const { return mask_; }
    eng::Node* getContent() const { return content_; }

protected:
    // Takes every registered listener off the dispatcher.
    void removeEvents();

    // Held so that a listener stays valid to remove even if its dispatcher
    // went first.
    std::map<std::string, eng::RefPtr<eng::EventListenerCustom>> events_;
    larder::MaskLayer* mask_ = nullptr;  // child at z-order -1 once made
    eng::Node* content_ = nullptr;       // the layout root, a child of the panel
    bool closing_ = false;               // a close animation runs
};

}  // namespace larder
