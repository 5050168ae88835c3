#pragma once
// Text in a bitmap font (a .fnt description with its page pictures).
#include "engine/media/ui/Text.h"

namespace eng::ui {

class TextBMFont : public Text {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    // A font that does not load leaves the text undrawn.
    void setFntFile(const std::string& file);
    const std::string& getFntFile() const { return fntFile_; }

    TextBMFont() = default;

protected:
    Node* cloneSelf() const override;
    void rebuildLabel() override;
    std::string fntFile_;
};

}  // namespace eng::ui
