#pragma once
// Opens the catalogue ("all.dbc") and every table it lists, once, and hands
// them out by id or by the file name the catalogue gives them.
#include <map>
#include <memory>

#include "data/DBC.h"

namespace larder {

class DBCManage {
public:
    static DBCManage* getInstance();

    void initial(const char* catalogueName) { openAllDBC(catalogueName); }
    // Catalogue column 0 = table id, column 1 = file name (through the search
    // paths). A row naming a missing file still yields an (empty) table.
    void openAllDBC(const char* catalogueName);

    DBC* getDataBase(int id) const;
    // Puts a table read elsewhere (a tool's CSV) under the id, replacing
    // whatever the catalogue gave it.
    void adoptDataBase(int id, std::unique_ptr<DBC> table) { tables_[id] = std::move(table); }
    DBC* getDataBase(const char* fileName) const;
    const DBC* getCatalogue() const { return catalogue_.get(); }

    void closeAllDBC();
    // Closes everything and deletes the manager; the next getInstance() makes a new one.
    static void release();

private:
    DBCManage() = default;
    std::map<int, std::unique_ptr<DBC>> tables_;
    std::unique_ptr<DBC> catalogue_;
};

}  // namespace larder
