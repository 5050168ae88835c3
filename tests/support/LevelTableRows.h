#pragma once
// Rows of the shipped level table, read from its source in the checkout, for
// tests whose case exists only while some row is still unfinished.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace larder::test {

// The first normal level whose row still names no map ("-"), read from the
// level table's source; 0 once every level has its board.
inline int firstLevelWithoutABoard() {
    std::ifstream in(std::string(LARDER_SOURCE_DIR) + "/content/tables/level.csv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"') quoted = !quoted;
            else if (ch == ',' && !quoted) cells.push_back(std::move(cell)), cell.clear();
            else cell += ch;
        }
        cells.push_back(cell);
        if (cells.size() > 48 && cells[48] == "-") {
            const int id = std::atoi(cells[0].c_str());
            if (id > 0 && id < 10000) return id;
        }
    }
    return 0;
}

}  // namespace larder::test
