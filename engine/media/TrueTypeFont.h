#pragma once
// A TrueType face at one pixel size, read through the file utilities and
// shared by every label that asks for the same file and size. Measuring and
// rendering work headless.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class TrueTypeFont : public Ref {
public:
    // The shared face; null when the file is missing or not a font, or the size
    // is not positive.
    static TrueTypeFont* get(const std::string& fontFile, int pixelSize);
    // Drops every shared face (the next get() opens afresh).
    static void purgeCache();
    ~TrueTypeFont() override;

    int getPixelSize() const { return size_; }
    // The distance between baselines of consecutive lines.
    int getLineHeight() const;
    int getAscent() const;
    // Advance width of a UTF-8 run, kerning included.
    float measure(const std::string& utf8) const;
    // The run's coverage in white: width x getLineHeight() alpha values, rows
    // top down. Empty for an empty run.
    std::vector<std::uint8_t> renderAlpha(const std::string& utf8, int* width) const;

private:
    TrueTypeFont() = default;
    std::vector<std::uint8_t> bytes_;  // the face reads from these for its life
    void* font_ = nullptr;
    int size_ = 0;
};

}  // namespace eng
