/*
 * Masks each written value by XOR; a second XOR restores it.
 */
#include "profile/EncryptValue.h"

#include <cstdlib>

namespace larder {

void EncryptValue::set(std::int32_t value) {
    mask_ = static_cast<std::int32_t>(::lrand48());  // non-negative, 31 bits
    masked_ = value ^ mask_;
}

}  // namespace larder
