#pragma once
// Reading single cells of the game's data tables for the panels: a missing
// table, row or column (or a column of the other kind) gives the fallback,
// so a short table shows less instead of reading past its end.
#include <string>

namespace larder {

namespace tables {

int cellInt(int table, int key, int column, int fallback = 0);
std::string cellText(int table, int key, int column);
bool hasRow(int table, int key);

}  // namespace tables

}  // namespace larder
