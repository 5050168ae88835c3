// The sprite sheet reader on arbitrary bytes: it must refuse or accept
// without crashing, and an accepted sheet must keep its promises.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/media/SpriteSheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::SpriteSheet sheet;
    std::string error;
    const bool ok = eng::readSpriteSheet(std::string(reinterpret_cast<const char*>(data), size), &sheet, &error);
    if (!ok && (error.empty() || !sheet.frames.empty())) std::abort();
    for (const auto& f : sheet.frames) {
        if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.size.width < 0 || f.rect.size.height < 0)
            std::abort();
    }
    return 0;
}
