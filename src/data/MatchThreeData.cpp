/*
 * Looks the value up in the parameter table on every call, keeping no copy, and narrows it to
 * float.
 */
#include "data/MatchThreeData.h"

#include "data/DBCManage.h"

namespace larder {

float MatchThreeData::getParaValue(int index) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kParameterTable);
    const DBC::DBC_FIELD* cell = table == nullptr ? nullptr : table->search(0, index);
    return cell == nullptr ? 0.0f : static_cast<float>(cell->toDouble());
}

}  // namespace larder
