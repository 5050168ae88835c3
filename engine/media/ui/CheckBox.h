#pragma once
// A two-state box: a background (its selected-look while pressed) and a
// cross shown while selected, each with a disabled picture. A click turns
// the state over and tells the listener; setSelected does not.
#include <functional>
#include <string>

#include "engine/media/ui/ImagePiece.h"
#include "engine/media/ui/Widget.h"

namespace eng::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref* sender, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(ccCheckBoxCallback cb) { checkCallback_ = std::move(cb); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    CheckBox() = default;

protected:
    Node* cloneSelf() const override;
    void onClicked() override;

    std::string files_[5];
    ImagePiece background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_;
    bool selected_ = false;
    ccCheckBoxCallback checkCallback_;
};

}  // namespace eng::ui
