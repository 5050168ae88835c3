#pragma once
// Fills every member of a profile with random values of its type, through the
// same member list the save file uses, so a member added later is covered too.
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "profile/UserData.h"

namespace larder::test {

class RandomProfile {
public:
    explicit RandomProfile(std::uint32_t seed) : rng_(seed) {}

    UserData make() {
        UserData u;
        u.visitMembers([this](const char*, auto& member) { fill(member); });
        return u;
    }

private:
    std::int32_t int32() {
        switch (rng_() % 4) {
            case 0: return static_cast<std::int32_t>(rng_() % 10);
            case 1: return std::numeric_limits<std::int32_t>::min() + static_cast<std::int32_t>(rng_() % 3);
            case 2: return std::numeric_limits<std::int32_t>::max() - static_cast<std::int32_t>(rng_() % 3);
            default: return static_cast<std::int32_t>(rng_());
        }
    }
    std::size_t count(std::size_t most) { return rng_() % (most + 1); }

    void fill(std::int32_t& v) { v = int32(); }
    void fill(std::time_t& v) {
        v = static_cast<std::time_t>((static_cast<std::uint64_t>(rng_()) << 32) | rng_());
    }
    void fill(bool& v) { v = rng_() % 2 == 1; }
    void fill(EncryptValue& v) { v = int32(); }
    void fill(std::string& s) {
        // Printable text with the characters XML must escape; the reader
        // trims white space at the ends, so the ends are never blank.
        static constexpr char kChars[] = "0123456789abcdefXYZ<>&'\" ;/=";
        s.clear();
        const std::size_t n = count(24);
        for (std::size_t i = 0; i < n; ++i) s += kChars[rng_() % (sizeof kChars - 1)];
        if (!s.empty() && s.front() == ' ') s.front() = '_';
        if (!s.empty() && s.back() == ' ') s.back() = '_';
    }
    void fill(LevelResult& r) {
        fill(r.star);
        fill(r.score);
    }
    void fill(GiftBagData& g) { fill(g.type_); }
    void fill(GiftBagPaymentInfo& p) {
        fill(p.day);
        fill(p.count);
    }
    void fill(PendingPayment& p) {
        fill(p.goods);
        fill(p.channel);
    }
    void fill(LevelFailInfo& f) {
        fill(f.day);
        fill(f.retMap);
    }
    template <class T>
    void fill(std::vector<T>& list) {
        list.resize(count(200));
        for (std::size_t i = 0; i < list.size(); ++i) {
            T v{};
            fill(v);
            list[i] = v;  // also right for the proxies of vector<bool>
        }
    }
    template <class T>
    void fill(std::map<std::int32_t, T>& map) {
        map.clear();
        for (std::size_t n = count(20); n > 0; --n) fill(map[int32()]);
    }

    std::mt19937 rng_;
};

}  // namespace larder::test
