// The desktop host's settings reader on arbitrary bytes: it accepts or
// refuses with a reason, never crashes, and a refusal changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/desktop/DesktopSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    larder::desktop::DesktopSettings s;
    std::string error;
    const bool ok = larder::desktop::DesktopSettings::parse(std::string(reinterpret_cast<const char*>(data), size),
                                                            &s, &error);
    if (!ok) {
        if (error.empty()) std::abort();
        if (s.meta.size() != 1 || s.meta.at("payType") != "ai_bei") std::abort();
    }
    if (s.payment.delayMs < 0) std::abort();
    return 0;
}
