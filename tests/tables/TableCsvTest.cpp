/*
 * Turns CSV text into table bytes with buildTableFromCsv, loads them into a DBC and checks the
 * cells, or dumps the table back to CSV and compares. The first line names the columns and their
 * types, and the first column is an integer key. Bad input gives no bytes and an error that begins
 * with file, line and column.
 */
#include <gtest/gtest.h>

#include "data/DBC.h"
#include "data/TableCsv.h"

using namespace larder;

namespace {
std::string roundTrip(const std::string& csv, bool sign) {
    TableBuildResult r = buildTableFromCsv(csv, "t.csv", sign);
    EXPECT_TRUE(r.ok) << r.error;
    DBC t;
    EXPECT_TRUE(t.readDataFromBytes(r.bytes.data(), r.bytes.size())) << t.getLoadError();
    EXPECT_EQ(t.isSigned(), sign);
    return dumpTableAsCsv(t);
}
}  // namespace

TEST(TableCsv, BuildThenDumpGivesTheSourceBack) {
    // Compared byte for byte, so each source is written the way the dump writes it: quotes only
    // around fields with commas, quotes or line breaks, and reals with a point or an exponent. The
    // two long keys are the ends of the 64-bit range, and -0.0 checks that the sign of zero
    // survives.
    const std::string sources[] = {
        "id:integer,name:string,speed:real\n"
        "1,soup,0.5\n"
        "2,\"pepper, red\",1.0\n"
        "3,\"say \"\"hi\"\"\",-2.25\n"
        "4,\"two\nlines\",1e+300\n"
        "5,,0.1\n"
        "-9223372036854775808,\xE6\xB1\xA4,-0.0\n"
        "9223372036854775807,soup,123456.789\n",
        "key:integer\n",  // no rows
    };
    for (const std::string& csv : sources) {
        EXPECT_EQ(roundTrip(csv, false), csv);
        EXPECT_EQ(roundTrip(csv, true), csv);
    }
}

TEST(TableCsv, BuiltCellsReadAsTheirTypes) {
    // A whole number such as 2 is accepted in a real column.
    TableBuildResult r = buildTableFromCsv("id:integer,name:string,v:real\n7,tofu,0.75\n8,tofu,2\n", "t.csv", false);
    ASSERT_TRUE(r.ok);
    DBC t;
    ASSERT_TRUE(t.readDataFromBytes(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(t.getColumnType(0), DBC::kTypeInteger);
    EXPECT_EQ(t.getColumnType(1), DBC::kTypeString);
    EXPECT_STREQ(t.search(8)[1].toString(), "tofu");
    // On char pointers this compares addresses, not text.
    EXPECT_EQ(t.search(7)[1].toString(), t.search(8)[1].toString());  // one copy of equal strings
    EXPECT_DOUBLE_EQ(t.search(8)[2].toDouble(), 2.0);
}

TEST(TableCsv, WindowsLineEndsAndBlankLinesAreAccepted) {
    // The blank line makes no row, while the line break inside quotes is kept as it is, carriage
    // return included.
    TableBuildResult r = buildTableFromCsv("id:integer,s:string\r\n1,a\r\n\r\n2,\"b\r\nc\"\r\n", "t.csv", false);
    ASSERT_TRUE(r.ok) << r.error;
    DBC t;
    ASSERT_TRUE(t.readDataFromBytes(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(t.getRowCount(), 2);
    EXPECT_STREQ(t.search(2)[1].toString(), "b\r\nc");
}

TEST(TableCsv, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* csv;
        const char* where;
    };
    const Case cases[] = {
        {"", "t.csv:1:1:"},
        {"id:integer,name\n", "t.csv:1:2:"},
        {"id:integer,x:float\n", "t.csv:1:2:"},
        {"id:integer,id:string\n", "t.csv:1:2:"},
        {"1bad:integer\n", "t.csv:1:1:"},
        {"name:string,id:integer\n", "t.csv:1:1:"},
        {"id:integer,v:real\n1,0.5\n2,x\n", "t.csv:3:2:"},
        {"id:integer,v:real\n1,0.5,3\n", "t.csv:2:3:"},
        {"id:integer,v:real\n1\n", "t.csv:2:2:"},
        {"id:integer\n12abc\n", "t.csv:2:1:"},
        {"id:integer\n\n\n99999999999999999999\n", "t.csv:4:1:"},
        {"id:integer\n\"\"\n", "t.csv:2:1:"},
        {"id:integer,s:string\n1,\"open\n2,b\n", "t.csv:2:2:"},
        {"id:integer,s:string\n1,\"a\"b\n", "t.csv:2:2:"},
        {"id:integer,s:string\n1,a\"b\n", "t.csv:2:2:"},
        {"id:integer,s:string\n1,\"x\ny\"\n2,ok,extra\n", "t.csv:4:3:"},
        // A repeated key would silently drop the earlier row.
        {"k:integer,a:integer\n1,2\n7,3\n1,5\n", "t.csv:4:1: key 1 already used on line 2"},
        {"k:integer\n-1\n\n-1\n", "t.csv:4:1: key -1 already used on line 2"},
    };
    for (const Case& c : cases) {
        TableBuildResult r = buildTableFromCsv(c.csv, "t.csv", false);
        EXPECT_FALSE(r.ok) << c.csv;
        EXPECT_TRUE(r.bytes.empty()) << c.csv;
        // rfind from position 0 matches only at the start of the message.
        EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << c.csv << " -> " << r.error;
    }
}

TEST(TableCsv, TablesWithoutColumnNamesDumpWithMadeUpNames) {
    // A table with cells and strings but no name list (as other writers make them).
    const unsigned char bytes[] = {0x00, 0xCC, 0xBB, 0xDD, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0,  //
                                   0,    0,    0,    0,    1, 0, 0, 0,                          //
                                   5,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                   'a',  'b',  0};
    // The header gives 2 columns, 1 row and 3 string bytes; the row holds the integer 5 and offset
    // 0, the start of "ab".
    DBC t;
    ASSERT_TRUE(t.readDataFromBytes(bytes, sizeof bytes));
    EXPECT_EQ(dumpTableAsCsv(t), "c0:integer,c1:string\n5,ab\n");
}
