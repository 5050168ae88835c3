/*
 * Checks how getGameText looks up a text by id and formats it, and how MatchThreeData reads its
 * parameters. SetUp writes the catalogue, the parameter table and the text table, then opens the
 * catalogue and names the text table to initGameText. A text is formatted only if its conversions
 * fit the arguments given; otherwise it comes back as stored. Output stops at 511 bytes.
 */
#include <string>

#include "TableFixture.h"
#include "data/MatchThreeData.h"

using namespace larder;

class GameText : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        table("all.dbc", "id:integer,file:string\n3,para.dbc\n20,text.dbc\n");
        table("para.dbc", "id:integer,fall:real,swap:real,belt:real\n0,0.125,0.25,0.5\n");
        std::string longText(600, 'x');
        table("text.dbc",
              "id:integer,note:string,text:string\n"
              "1,,Level %d\n"
              "2,,%s has %d stars\n"
              "3,,100%% done\n"
              "4,,%n\n"
              "5,,%1000000d\n"
              "6,,%*d\n"
              "7,,plain text\n"
              "8,," + longText + "\n"
              "9,,%s\n"
              "10,,%.2f km\n");
        DBCManage::getInstance()->openAllDBC("all.dbc");
        initGameText("text.dbc");
    }
};

TEST_F(GameText, FormatsTheTextOfAnIdWithItsArguments) {
    EXPECT_EQ(getGameText(1, 12), "Level 12");
    EXPECT_EQ(getGameText(2, "Chef", 3), "Chef has 3 stars");
    EXPECT_EQ(getGameText(2, std::string("Cook"), 2), "Cook has 2 stars");
    EXPECT_EQ(getGameText(3), "100% done");
    EXPECT_EQ(getGameText(7), "plain text");
    EXPECT_EQ(getGameText(10, 1.5), "1.50 km");
    EXPECT_EQ(getGameText(99), "");  // no such id
    // A string in place of the id is itself the format, with no table lookup.
    EXPECT_EQ(getGameText("%d/%d", 4, 5), "4/5");
}

TEST_F(GameText, TextsWhoseConversionsDoNotFitTheArgumentsComeBackUnformatted) {
    struct Case {
        const char* what;
        std::string got;
        std::string want;
    };
    // The arguments of the "%*d" case match in number and type, so it is the width supplied by the
    // caller that gets the text refused.
    const Case cases[] = {
        {"too few arguments", getGameText(2, "Chef"), "%s has %d stars"},
        {"no arguments at all", getGameText(1), "Level %d"},
        {"string where a number goes", getGameText(1, "twelve"), "Level %d"},
        {"number where a string goes", getGameText(9, 42), "%s"},
        {"a write-back conversion", getGameText(4, 1), "%n"},
        {"a width far beyond the limit", getGameText(5, 1), "%1000000d"},
        {"a width taken from the arguments", getGameText(6, 100000, 1), "%*d"},
        {"real where an integer goes", getGameText(1, 2.5), "Level %d"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(GameText, OutputIsCutAt511BytesWithoutSplittingACharacter) {
    EXPECT_EQ(getGameText(8), std::string(511, 'x'));
    // The limit counts inserted arguments too, not just the stored text.
    EXPECT_EQ(getGameText("%s", std::string(700, 'y')).size(), 511u);
    // 510 ASCII bytes then a 3-byte character: the character does not fit whole.
    std::string s = std::string(510, 'a') + "\xE6\xB1\xA4" + "b";
    EXPECT_EQ(getGameText("%s", s), std::string(510, 'a'));
    // 508 + 3 = 511, so the character fits exactly and only the "b" is lost.
    std::string fits = std::string(508, 'a') + "\xE6\xB1\xA4" + "b";
    EXPECT_EQ(getGameText("%s", fits), std::string(508, 'a') + "\xE6\xB1\xA4");
}

TEST_F(GameText, NoTextTableMeansEmptyTexts) {
    // Replaces the table loaded in SetUp; a file that does not exist leaves no texts.
    initGameText("nothing.dbc");
    EXPECT_EQ(getGameText(1, 5), "");
}

TEST_F(GameText, ParametersComeFromRowZeroOfTableThree) {
    EXPECT_FLOAT_EQ(MatchThreeData::getParaValue(DBC_PARA_FALL_TIME), 0.125f);
    // The index is the column of row 0: 1 is fall, 2 swap and 3 belt, after the id in column 0.
    EXPECT_FLOAT_EQ(MatchThreeData::getParaValue(2), 0.25f);
    EXPECT_FLOAT_EQ(MatchThreeData::getParaValue(DBC_PARA_BELT_TIME), 0.5f);
    EXPECT_FLOAT_EQ(MatchThreeData::getParaValue(7), 0.0f);  // no such column
}
