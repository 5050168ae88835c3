#pragma once
// Numeric tuning parameters of the board: row 0 of table 3, one real per
// column, the column index being the parameter number.

#include "data/TableId.h"

namespace larder {

enum _DBC_PARA : int {
    DBC_PARA_FALL_TIME = 1,    // falling and filling
    DBC_PARA_SWAP_TIME = 2,    // swapping and shuffling
    DBC_PARA_BELT_TIME = 3,    // conveyor-belt moves
};

class MatchThreeData {
public:
    static constexpr int kParameterTable = table::kParameters;
    // 0 when the table or the column is missing.
    static float getParaValue(int index);
};

}  // namespace larder
