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
    // The decoding alone, into RGBA8 rows top to bottom: false when the bytes
    // are not a picture. Touches no engine state, so a worker thread may call
    // it once prepareDecoders() has run on the main thread.
    static bool decodeImage(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>* rgba, int* width,
                            int* height);
    // Sets up the picture decoders once; their first use is not thread-safe.
    static void prepareDecoders();
    // Frees what decoding left in the calling thread's own storage (the
    // decoders' error text); a worker calls it when its job is done, as
    // nothing frees it for threads the decoders did not start.
    static void releaseThreadState();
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
