// Text atlases: every region that loads must lie inside its page, with
// texture coordinates within 0..1.
#include <cstdint>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/media/skeleton/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    eng::Atlas* atlas =
        eng::Atlas::createWithText(std::string(reinterpret_cast<const char*>(data), size), "", nullptr, &error);
    // A refusal must come with a reason.
    if (!atlas && error.empty()) __builtin_trap();
    if (atlas) {
        for (const eng::AtlasRegion& r : atlas->getRegions()) {
            // The negative test comes first because the cast would turn -1 into a huge index.
            if (r.page < 0 || static_cast<std::size_t>(r.page) >= atlas->getPages().size()) __builtin_trap();
            // The range test is written as a negation so that NaN, which fails every comparison,
            // traps too.
            for (const eng::Vec2& uv : r.uvs)
                if (!(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1)) __builtin_trap();
            // Regions may share a name, so any match is accepted.
            if (atlas->findRegion(r.name) == nullptr) __builtin_trap();
        }
    }
    eng::AutoreleasePool::current().clear();
    return 0;
}
