#pragma once
// What the differ or the patcher did.
#include <string>

namespace larder {

struct ArchiveToolResult {
    bool ok = false;
    int added = 0;
    int modified = 0;
    int deleted = 0;
    std::string error;
    int changes() const { return added + modified + deleted; }
};

}  // namespace larder
