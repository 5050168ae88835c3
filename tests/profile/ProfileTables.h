/*
 * Gives a test its own temporary data folder and points the shared file utilities and table
 * manager at it. Create the object, add tables with table(), the catalogue included, then call
 * open() to load them. Because that state is global, two of these objects must not be in use at
 * once.
 */
#pragma once
// Data tables built from CSV into a folder the file utilities search, with a
// fresh table manager over them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "data/DBCManage.h"
#include "data/GameText.h"
#include "data/TableCsv.h"
#include "engine/core/FileUtils.h"

namespace larder::test {

class ProfileTables {
public:
    ProfileTables() {
        // Tells apart objects made in one process; the process id does the same between processes.
        static int serial = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("larder-profile-tables-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir_ / "data");
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({"data"});
        DBCManage::release();
    }
    ~ProfileTables() {
        DBCManage::release();
        initGameText("none");
        eng::FileUtils::getInstance()->setSearchPaths({});
        eng::FileUtils::getInstance()->purgeCachedEntries();
        // The overload with an error code does not throw, which would end the program if it left a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void table(const std::string& name, const std::string& csv) {
        TableBuildResult r = buildTableFromCsv(csv, name, false);
        // A failed ASSERT leaves only this method, so the calling test goes on without the table.
        ASSERT_TRUE(r.ok) << r.error;
        std::ofstream(dir_ / "data" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    // Opens the catalogue "all.dbc" and the text table "text.dbc" if listed.
    void open() {
        eng::FileUtils::getInstance()->purgeCachedEntries();
        DBCManage::getInstance()->openAllDBC("all.dbc");
        initGameText("text.dbc");
    }

private:
    std::filesystem::path dir_;
};

}  // namespace larder::test
