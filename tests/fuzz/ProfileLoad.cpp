// The profile reader past the digest: the input is taken as the document,
// scrambled and signed the way the game signs it, and then loaded, so every
// input reaches the XML reader and the member-by-name loading.
#include <cstdint>
#include <string>

#include "profile/SaveManager.h"
#include "profile/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    larder::SaveManager::encrypt(body.data(), body.size());
    const std::string file = body + larder::SaveManager::digestOf(body);

    static larder::SaveManager sm;
    larder::UserData profile;
    const larder::UserData before = profile;
    const auto result = sm.decode(file, profile);
    if (result != larder::SaveManager::LoadResult::Loaded && !(profile == before)) __builtin_trap();
    if (result == larder::SaveManager::LoadResult::Loaded) {
        // Whatever loaded must save and load again to the same profile.
        larder::UserData again;
        if (sm.decode(sm.encode(profile), again) != larder::SaveManager::LoadResult::Loaded) __builtin_trap();
        if (!(again == profile)) __builtin_trap();
        (void)profile.getLevelResult(static_cast<int>(profile.getNewestLevelId(false)), false);
        (void)profile.missionRewardsGet_.at(8);
    }
    return 0;
}
