/*
 * Owns the tables behind a single instance made on first use. openAllDBC loads each table the
 * catalogue lists; a lookup by file name finds the id there and goes on through the lookup by id,
 * so it also reaches an adopted table. Callers borrow the pointers, which end when tables are
 * closed or replaced.
 */
#include "data/DBCManage.h"

#include <cstring>

namespace larder {

namespace {
// Returns the pointer by reference, so that release can null it and getInstance can fill it again.
DBCManage*& instanceSlot() {
    static DBCManage* instance = nullptr;
    return instance;
}
}  // namespace

DBCManage* DBCManage::getInstance() {
    DBCManage*& slot = instanceSlot();
    if (slot == nullptr) slot = new DBCManage();
    return slot;
}

void DBCManage::release() {
    DBCManage*& slot = instanceSlot();
    if (slot == nullptr) return;
    slot->closeAllDBC();
    slot->catalogue_.reset();
    delete slot;
    slot = nullptr;
}

void DBCManage::openAllDBC(const char* catalogueName) {
    auto catalogue = std::make_unique<DBC>(catalogueName);
    for (int i = 0; i < catalogue->getRowCount(); ++i) {
        const DBC::DBC_FIELD* id = catalogue->search(i, 0);
        const char* name = catalogue->getString(i, 1);
        if (id == nullptr) continue;
        // A repeated id replaces the table loaded before it.
        tables_[id->toInt()] = std::make_unique<DBC>(name);
    }
    catalogue_ = std::move(catalogue);
}

DBC* DBCManage::getDataBase(int id) const {
    auto it = tables_.find(id);
    return it == tables_.end() ? nullptr : it->second.get();
}

DBC* DBCManage::getDataBase(const char* fileName) const {
    if (catalogue_ == nullptr || fileName == nullptr) return nullptr;
    for (int i = 0; i < catalogue_->getRowCount(); ++i) {
        const char* name = catalogue_->getString(i, 1);
        if (name != nullptr && std::strcmp(name, fileName) == 0) return getDataBase(catalogue_->search(i, 0)->toInt());
    }
    return nullptr;
}

void DBCManage::closeAllDBC() { tables_.clear(); }

}  // namespace larder
