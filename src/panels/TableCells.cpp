/*
 * Looks up one table cell by key and column, with cell() doing the checks that both typed readers
 * rely on.
 */
#include "panels/TableCells.h"

#include "data/DBCManage.h"

namespace larder {

namespace tables {

namespace {
const DBC::DBC_FIELD* cell(int table, int key, int column, bool text, const DBC** out) {
    const DBC* t = DBCManage::getInstance()->getDataBase(table);
    // The column's range must be checked before its type is read. `text` must match the column's
    // kind, so a number asked from a string column counts as missing.
    if (t == nullptr || column < 0 || column >= t->getColumnCount() || (t->getColumnType(column) == DBC::kTypeString) != text) return nullptr;
    const DBC::DBC_FIELD* row = t->search(key);
    if (row == nullptr) return nullptr;
    *out = t;
    return &row[column];
}
}  // namespace

int cellInt(int table, int key, int column, int fallback) {
    const DBC* t = nullptr;
    const DBC::DBC_FIELD* f = cell(table, key, column, false, &t);
    return f != nullptr ? f->toInt() : fallback;
}

std::string cellText(int table, int key, int column) {
    const DBC* t = nullptr;
    const DBC::DBC_FIELD* f = cell(table, key, column, true, &t);
    // A null is replaced below, since std::string cannot be built from one.
    const char* s = f != nullptr ? f->toString() : nullptr;
    return s != nullptr ? s : "";
}

bool hasRow(int table, int key) {
    const DBC* t = DBCManage::getInstance()->getDataBase(table);
    return t != nullptr && t->search(key) != nullptr;
}

}  // namespace tables

}  // namespace larder
