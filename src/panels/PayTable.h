#pragma once
// The goods that cost real money, as the pay table lists them: name, price
// in hundredths of the currency unit, the carriers' pay codes, description
// and what the goods contain (reward text, "6:60" for 60 diamonds).
#include <optional>
#include <string>
#include <vector>

namespace larder {

class DBC;

struct PayGoods {
    int id = 0;
    std::string name;
    int price = 0;  // hundredths
    std::string yidongCode;
    std::string description;
    std::string contents;
    std::string dianxinCode;
    std::string liantongCode;
};

class PayTable {
public:
    // Columns of the table, by number.
    static constexpr int kName = 1, kPrice = 2, kYidongCode = 3, kDescription = 4, kContents = 5, kDianxinCode = 6,
                         kLiantongCode = 7;
    // From this goods id on, the "dian_xin" channel takes whole currency
    // units through the host's third-party payment instead of a pay code.
    static constexpr int kFirstThirdPartyGoods = 14;

    // A goods of the game's pay table (the table manager's), if it is listed
    // with a sound row.
    static std::optional<PayGoods> find(int goodsId);
    static std::optional<PayGoods> find(const DBC& table, int goodsId);
    // Why a goods cannot be paid as listed, "" when it can: a row with too
    // few columns, a price below 1, or a third-party price that is not a
    // whole number of currency units (dividing by 100 would charge less).
    static std::string problem(const PayGoods& goods);
    // Every problem of a table, one line per goods ("goods 14: ...").
    static std::vector<std::string> check(const DBC& table);
};

}  // namespace larder
