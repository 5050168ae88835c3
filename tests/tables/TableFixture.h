/*
 * Gives each test its own folder and file search path, so that table() can write CSV as a table
 * file and DBCManage can then open it by name. SetUp and TearDown both release the manager and
 * reset the file utilities, so no open table passes from one test to the next.
 */
#pragma once
// Tables written from CSV into a folder the file utilities search, and a
// fresh table manager over them.
#include <gtest/gtest.h>

#include "TableBytes.h"
#include "data/DBCManage.h"
#include "data/GameText.h"
#include "data/TableCsv.h"
#include "engine/core/FileUtils.h"

using namespace larder;

class TableFixture : public ::testing::Test {
protected:
    TableFixture() : dir("tables") {}
    void SetUp() override {
        eng::FileUtils::setInstance(nullptr);
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(dir.str());
        eng::FileUtils::getInstance()->setSearchPaths({"data"});
        DBCManage::release();
    }
    void TearDown() override {
        DBCManage::release();
        initGameText("none");
        eng::FileUtils::setInstance(nullptr);
    }
    void table(const std::string& name, const std::string& csv, bool sign = false) {
        TableBuildResult r = buildTableFromCsv(csv, name, sign);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(r.ok) << r.error;
        dir.write("data/" + name, r.bytes);
    }
    TempDir dir;
};
