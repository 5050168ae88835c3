// Name tables beside archives, as the differ, the patcher and larder-archive read them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "archive/NameTable.h"

using namespace larder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names;
    std::string error;
    bool ok = parseNameTable(std::string_view(reinterpret_cast<const char*>(data), size), &names, &error);
    if (!ok && error.empty()) __builtin_trap();
    std::size_t lines = 0;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    if (names.size() > lines + 1) __builtin_trap();
    return 0;
}
