// Level descriptions read by the tools: any bytes give a record or a refusal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/LevelFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    larder::LevelRecord r;
    std::string error;
    larder::parseLevelFixture(std::string(reinterpret_cast<const char*>(data), size), r, &error);
    return 0;
}
