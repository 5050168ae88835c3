#include "TableFixture.h"

using namespace larder;

using TableManager = TableFixture;

TEST_F(TableManager, OpensEveryTableOfTheCatalogue) {
    table("all.dbc",
          "id:integer,file:string\n"
          "3,para.dbc\n"
          "4,level.dbc\n"
          "9,text.dbc\n"
          "12,missing.dbc\n");
    table("para.dbc", "id:integer,a:real,b:real\n0,0.25,1.5\n");
    table("level.dbc", "id:integer,name:string\n1,soup\n10001,tofu\n", true);
    table("text.dbc", "id:integer,note:string,text:string\n1,,hello\n");
    DBCManage* m = DBCManage::getInstance();
    m->initial("all.dbc");

    ASSERT_NE(m->getDataBase(4), nullptr);
    EXPECT_TRUE(m->getDataBase(4)->isSigned());
    EXPECT_STREQ(m->getDataBase(4)->search(10001)[1].toString(), "tofu");
    EXPECT_DOUBLE_EQ(m->getDataBase(3)->search(0, 2)->toDouble(), 1.5);
    EXPECT_EQ(m->getDataBase("text.dbc"), m->getDataBase(9));
    EXPECT_EQ(m->getDataBase("Text.dbc"), nullptr);  // exact, case-sensitive
    EXPECT_EQ(m->getDataBase(5), nullptr);           // not in the catalogue
    // A row naming a missing file: an empty table under its id, not a missing one.
    DBC* missing = m->getDataBase(12);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getRowCount(), 0);
    EXPECT_EQ(missing->search(0, 0), nullptr);
}

TEST_F(TableManager, LaterCatalogueRowReplacesATableWithTheSameId) {
    // The table tool refuses a repeated key, so this catalogue is written
    // byte by byte.
    RawTable catalogue;
    catalogue.columns = 2;
    catalogue.rows = 2;
    catalogue.types = {0, 1};
    catalogue.strings = std::string("old.dbc\0new.dbc\0", 16);
    catalogue.cells = {intCell(4), 0, intCell(4), 8};
    dir.write("data/all.dbc", catalogue.bytes());
    table("old.dbc", "id:integer,v:integer\n1,100\n");
    table("new.dbc", "id:integer,v:integer\n1,200\n");
    DBCManage::getInstance()->openAllDBC("all.dbc");
    EXPECT_EQ(DBCManage::getInstance()->getDataBase(4)->search(1)[1].toInt(), 200);
    // By name, the first catalogue row that names the file decides the id.
    EXPECT_EQ(DBCManage::getInstance()->getDataBase("old.dbc"), DBCManage::getInstance()->getDataBase(4));
}

TEST_F(TableManager, MissingOrBrokenCatalogueGivesNoTables) {
    DBCManage::getInstance()->openAllDBC("all.dbc");
    EXPECT_EQ(DBCManage::getInstance()->getDataBase(0), nullptr);
    EXPECT_EQ(DBCManage::getInstance()->getDataBase("text.dbc"), nullptr);
    DBCManage::release();
    dir.write("data/all.dbc", std::string("\x00\xCC\xBB\xDD\x02\x00\x00\x00\xFF\xFF\x00\x00", 12));
    DBCManage::getInstance()->openAllDBC("all.dbc");
    EXPECT_EQ(DBCManage::getInstance()->getCatalogue()->getRowCount(), 0);
    EXPECT_EQ(DBCManage::getInstance()->getDataBase(0), nullptr);
}
