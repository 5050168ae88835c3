/*
 * Reads goods from the pay table by column number and judges whether their prices can be charged.
 * Both find and check first make sure the table is loaded and has the needed columns; after that a
 * goods is copied into a PayGoods, so callers hold no pointers into the table. A price is judged
 * separately by problem, which means find can return a goods that must not be sold.
 */
#include "panels/PayTable.h"

#include "data/DBCManage.h"
#include "data/TableId.h"

namespace larder {

namespace {

// A column that is absent, not of string type or null reads as "", so an optional code needs no
// check by the caller.
std::string text(const DBC& t, const DBC::DBC_FIELD* row, int column) {
    if (column >= t.getColumnCount() || t.getColumnType(column) != DBC::kTypeString) return {};
    const char* s = row[column].toString();
    return s != nullptr ? s : "";
}

bool hasColumns(const DBC& t) {
    // kLiantongCode is 7, so a table needs at least 8 columns. The price must be an integer column
    // because find reads it with toInt.
    return t.getColumnCount() > PayTable::kLiantongCode && t.getColumnType(PayTable::kPrice) == DBC::kTypeInteger;
}

}  // namespace

std::optional<PayGoods> PayTable::find(int goodsId) {
    const DBC* table = DBCManage::getInstance()->getDataBase(table::kPayments);
    if (table == nullptr) return std::nullopt;
    return find(*table, goodsId);
}

std::optional<PayGoods> PayTable::find(const DBC& t, int goodsId) {
    if (!t.isLoaded() || !hasColumns(t)) return std::nullopt;
    const DBC::DBC_FIELD* row = t.search(goodsId);
    if (row == nullptr) return std::nullopt;
    PayGoods g;
    g.id = goodsId;
    g.name = text(t, row, kName);
    g.price = row[kPrice].toInt();
    g.yidongCode = text(t, row, kYidongCode);
    g.description = text(t, row, kDescription);
    g.contents = text(t, row, kContents);
    g.dianxinCode = text(t, row, kDianxinCode);
    g.liantongCode = text(t, row, kLiantongCode);
    return g;
}

std::string PayTable::problem(const PayGoods& g) {
    if (g.price < 1) return "price " + std::to_string(g.price) + " is not a price";
    // Goods 14 at 650 is refused because 650 % 100 is 50, while goods 13 at 650 passes.
    if (g.id >= kFirstThirdPartyGoods && g.price % 100 != 0)
        return "price " + std::to_string(g.price) + " is not a whole amount, as the third-party payment needs";
    return {};
}

std::vector<std::string> PayTable::check(const DBC& t) {
    std::vector<std::string> out;
    if (!t.isLoaded()) return {"the pay table did not load"};
    if (!hasColumns(t)) return {"the pay table has too few columns"};
    for (int r = 0; r < t.getRowCount(); ++r) {
        // Column 0 holds the goods id, which find then looks up as a purchase would.
        const DBC::DBC_FIELD* first = t.search(r, 0);
        if (first == nullptr) continue;
        const std::optional<PayGoods> g = find(t, first->toInt());
        if (!g) continue;
        if (const std::string p = problem(*g); !p.empty()) out.push_back("goods " + std::to_string(g->id) + ": " + p);
    }
    return out;
}

}  // namespace larder
