// The level checker on any bytes: a file that is not a map is refused with
// a reason, and a map of any shape (odd sizes, objects anywhere, names and
// gids of any kind) is checked without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/media/tmx/TMXMapInfo.h"
#include "tools/LevelChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (eng::TMXMapInfo* info = eng::TMXMapInfo::createWithXML(xml, "", &error)) {
        larder::LevelErrors errors = larder::checkLevelMap(*info);
        for (const auto& [category, messages] : errors)
            if (messages.empty()) std::abort();  // a category only with a message
        (void)larder::formatLevelReport("fuzz.tmx", errors);
    } else if (error.empty()) {
        std::abort();
    }
    eng::AutoreleasePool::current().clear();
    return 0;
}
