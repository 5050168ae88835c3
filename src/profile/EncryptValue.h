#pragma once
// A counter kept masked in memory, so that a memory scanner looking for the
// player's ticket or gold count does not find it. The save file stores the
// clear value.
#include <cstdint>

namespace larder {

class EncryptValue {
public:
    EncryptValue() = default;  // reads 0
    EncryptValue(std::int32_t value) { set(value); }  // NOLINT: a counter is assigned like an int
    EncryptValue& operator=(std::int32_t value) {
        set(value);
        return *this;
    }

    // Every write draws a new mask from the C library's lrand48.
    void set(std::int32_t value);
    std::int32_t get() const { return masked_ ^ mask_; }
    operator std::int32_t() const { return get(); }  // NOLINT
    // Read, add one, write (with a new mask).
    void increment() { set(static_cast<std::int32_t>(static_cast<std::uint32_t>(get()) + 1u)); }

    friend bool operator==(const EncryptValue& a, const EncryptValue& b) { return a.get() == b.get(); }
    friend bool operator==(const EncryptValue& a, std::int32_t b) { return a.get() == b; }

    // The words as they lie in memory, for tests of the masking.
    std::int32_t maskedWord() const { return masked_; }
    std::int32_t maskWord() const { return mask_; }

private:
    std::int32_t masked_ = 0;
    std::int32_t mask_ = 0;
};

}  // namespace larder
