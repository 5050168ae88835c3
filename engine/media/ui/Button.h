#pragma once
// A button with normal, pressed and disabled pictures (files or frames) and
// an optional title. While pressed it shows the pressed picture (or, with
// the zoom switch, the normal one scaled up a little); disabled without a
// disabled picture, and whenever it is not bright, it shows the normal one
// drawn grey.
#include <string>

#include "engine/media/Label.h"
#include "engine/media/ui/ImagePiece.h"
#include "engine/media/ui/Widget.h"

namespace eng::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return normalFile_; }

    // The title is drawn centred on the button, in a ".ttf" font file or
    // the system face.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return title_; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& c) { titleColor_ = c; }
    const Color3B& getTitleColor() const { return titleColor_; }
    // Null while the title is empty.
    Label* getTitleRenderer() const { return titleLabel_.get(); }

    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    void setPressedActionEnabled(bool enabled) { zoomOnPress_ = enabled; }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setZoomScale(float s) { zoomScale_ = s; }
    // When on (the default) the button takes its normal picture's size.
    void ignoreContentAdaptWithSize(bool ignore) { ignoreSize_ = ignore; }

    enum class State { NORMAL, PRESSED, DISABLED };
    State getState() const;
    // The picture the current state draws (for tests and backends).
    const ImagePiece& currentPiece() const;
    bool isDrawnGrey() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    Button() = default;

protected:
    Node* cloneSelf() const override;
    void onPressStateChanged() override;
    void rebuildTitle();

    RefPtr<Label> titleLabel_;

    std::string normalFile_, pressedFile_, disabledFile_;
    ImagePiece normal_, pressed_, disabled_;
    std::string title_, titleFont_;
    float titleSize_ = 14;
    Color3B titleColor_;
    bool scale9_ = false;
    Rect capInsets_;
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
    bool ignoreSize_ = true;
    bool zoomed_ = false;
    float baseScaleX_ = 1, baseScaleY_ = 1;
};

}  // namespace eng::ui
