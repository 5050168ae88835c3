/*
 * Turns each hook call into a name and an object of named fields and hands both to send(), which
 * drops them when no sink is installed. Reports about a level take its number from the play state
 * at the moment of the call, and those about an item id look the name up in the item table. The
 * fields are built before send() tests for a sink, so these lookups run even without one.
 */
#include "profile/Statistics.h"

#include "data/DBCManage.h"
#include "data/GameData.h"

namespace larder {

Statistics* Statistics::getInstance() {
    static Statistics* instance = new Statistics();  // lives until the process ends
    return instance;
}

void Statistics::send(const std::string& hook, Config fields) {
    if (sink_) sink_->report(hook, fields);
}

void Statistics::init() { send("init", Config::object()); }
void Statistics::onEvent(const std::string& name) { send("onEvent", {{"name", name}}); }
void Statistics::triggerEvent(const std::string& page) { send("triggerEvent", {{"page", page}}); }
void Statistics::postGameStart() { send("postGameStart", {{"level", getLevelId()}}); }
void Statistics::postGameWinStat(const Config& playRecord) {
    send("postGameWinStat", {{"level", getLevelId()}, {"record", playRecord}});
}
void Statistics::postGameLoseStat(const std::string& reason) {
    send("postGameLoseStat", {{"level", getLevelId()}, {"reason", reason}});
}
void Statistics::payBegin(int goods) { send("payBegin", {{"goods", goods}}); }
void Statistics::payEnd() { send("payEnd", Config::object()); }
void Statistics::pay(int goods) { send("pay", {{"goods", goods}}); }
void Statistics::buy(int goods, int count) { send("buy", {{"goods", goods}, {"count", count}}); }

// An id without a name is still reported, with an empty item field.
void Statistics::onPurchase(int item, int count, double price) { onPurchase(itemName(item), count, price); }

void Statistics::onPurchase(const std::string& name, int count, double price) {
    send("onPurchase", {{"item", name}, {"count", count}, {"price", price}});
}

void Statistics::onUse(int item) { send("onUse", {{"item", itemName(item)}}); }

const std::string& Statistics::getLevelId() {
    // Rebuilt on each call in the one member string, so a reference kept by a caller changes with
    // the next call.
    levelId_ = "lv_" + std::to_string(GameData::getInstance()->currentLevelId);
    return levelId_;
}

std::string Statistics::itemName(int item) {
    const DBC* table = DBCManage::getInstance()->getDataBase(kItemTable);
    // Column 1 must exist and hold text before a row's second cell may be read as a string.
    if (table == nullptr || table->getColumnCount() < 2 || table->getColumnType(1) != DBC::kTypeString) return {};
    const DBC::DBC_FIELD* row = table->search(item);
    if (row == nullptr) return {};
    const char* name = row[1].toString();
    return name != nullptr ? name : "";
}

}  // namespace larder
