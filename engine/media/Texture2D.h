#pragma once
// A decoded picture: its size and RGBA pixels, known headless. A backend
// uploads the pixels on first draw and keeps its handle here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

class Texture2D : public Ref {
public:
    // Decodes PNG or JPEG bytes; null when they are not a picture.
    static Texture2D* createWithImageData(const std::vector<std::uint8_t>& bytes, const std::string& path = {});
    // Raw RGBA8 pixels, rows top to bottom.
    static Texture2D* createWithPixels(std::vector<std::uint8_t> rgba, int width, int height,
                                       const std::string& path = {});
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    const std::string& getPath() const { return path_; }
    // Alpha at a pixel (x right, y down); 0 outside.
    std::uint8_t alphaAt(int x, int y) const;

    // Bumped when the pixels change, so a backend knows to upload again.
    unsigned getRevision() const { return revision_; }
    void* getBackendHandle() const { return handle_; }
    void setBackendHandle(void* handle, std::function<void(void*)> release);

private:
    Texture2D() = default;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    std::string path_;
    unsigned revision_ = 1;
    void* handle_ = nullptr;
    std::function<void(void*)> releaseHandle_;
};

}  // namespace eng
