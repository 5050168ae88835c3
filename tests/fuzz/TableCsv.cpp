// CSV sources as larder-table builds them: whatever it accepts must load.
#include <cstdint>
#include <string>

#include "data/DBC.h"
#include "data/TableCsv.h"

using namespace larder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string csv(reinterpret_cast<const char*>(data), size);
    for (bool sign : {false, true}) {
        TableBuildResult r = buildTableFromCsv(csv, "fuzz.csv", sign);
        if (!r.ok) {
            if (r.error.rfind("fuzz.csv:", 0) != 0) __builtin_trap();  // errors name their place
            return 0;
        }
        DBC t;
        if (!t.readDataFromBytes(r.bytes.data(), r.bytes.size()) || t.isSigned() != sign) __builtin_trap();
        // A dump builds back into the same table.
        TableBuildResult again = buildTableFromCsv(dumpTableAsCsv(t), "dump.csv", sign);
        if (!again.ok || again.bytes != r.bytes) __builtin_trap();
    }
    return 0;
}
