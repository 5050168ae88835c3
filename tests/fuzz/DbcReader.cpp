// Table files as the game and larder-table read them.
#include <cstdint>
#include <cstring>

#include "data/DBC.h"
#include "data/TableCsv.h"

using namespace larder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DBC t;
    if (!t.readDataFromBytes(data, size)) return 0;
    // Gathers something from every cell and flows into the return value, so the compiler cannot
    // drop the reads as unused.
    std::size_t sum = 0;
    for (int r = 0; r < t.getRowCount(); ++r) {
        for (int c = 0; c < t.getColumnCount(); ++c) {
            const DBC::DBC_FIELD* cell = t.search(r, c);
            if (t.getColumnType(c) == DBC::kTypeString)
                sum += std::strlen(cell->toString());
            else
                sum += static_cast<std::size_t>(cell->toInt());
        }
        // Takes the first column as the row's key and looks it up again. With duplicate keys any
        // row found will do, as only null traps.
        if (t.search(t.search(r, 0)->toInt()) == nullptr) __builtin_trap();  // every key is indexed
    }
    sum += dumpTableAsCsv(t).size();
    return sum == 1 ? 1 : 0;
}
