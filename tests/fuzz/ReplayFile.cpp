// Replay files come from users and other machines: any bytes must give a
// replay or a refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    larder::Replay r;
    std::string error;
    larder::replayFromJson(std::string(reinterpret_cast<const char*>(data), size), r, &error);
    return 0;
}
