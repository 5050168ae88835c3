/*
 * Counts recorded calls by prefix; an empty prefix matches every kept call.
 */
#include "board/BoardHooks.h"

namespace larder {

int BoardHooks::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls_)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

}  // namespace larder
