#pragma once
// The small records the profile keeps in its lists and maps.
#include <cstdint>
#include <map>
#include <string>

namespace larder {

// Best result of one level.
struct LevelResult {
    std::int32_t star = 0;
    std::int32_t score = 0;
    bool operator==(const LevelResult&) const = default;
};

// A gift bag currently offered on the map, by gift-bag id.
struct GiftBagData {
    std::int32_t type_ = 0;
    bool operator==(const GiftBagData&) const = default;
};

// Gift-bag purchases on one play day.
struct GiftBagPaymentInfo {
    std::int32_t day = 1;
    std::int32_t count = 0;
    bool operator==(const GiftBagPaymentInfo&) const = default;
};

// A real-money purchase asked of the host and not yet answered: written
// before the host is asked and removed in the same save that grants it, so
// that a purchase outlives a process that dies in between.
struct PendingPayment {
    std::int32_t goods = 0;
    std::string channel;  // the "payType" it was asked through
    bool operator==(const PendingPayment&) const = default;
};

// Failures per level (real level id) on one play day.
struct LevelFailInfo {
    std::int32_t day = 1;
    std::map<std::int32_t, std::int32_t> retMap;
    bool operator==(const LevelFailInfo&) const = default;
};

}  // namespace larder
