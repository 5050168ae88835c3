/*
 * Tests the profile's way to disk and back. SaveManager turns a UserData into an XML document,
 * XORs it with a repeating key and appends a digest; load checks the digest, then reads the
 * document, and changes the given profile when both succeed. The fixture's readFile, writeFile and
 * sign let tests inspect or craft the bytes, and filled supplies known values to look for. The
 * save path, clock, console sink, event listeners and UserData singleton are shared by the
 * process, so what a test changes there has to be put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "ProfileTestSupport.h"
#include "larder_settings.h"
#include "profile/SaveManager.h"
#include "profile/UserData.h"
#include "util/ConsoleLog.h"
#include "util/Md5.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace larder::test {
namespace {

using LoadResult = SaveManager::LoadResult;

class SaveManagerTest : public ProfileFixture {
protected:
    // Built before SetUp runs, so the save path has to be looked up when it is used, not in the
    // constructor.
    SaveManager sm;

    std::string readFile() const {
        // Binary mode matters because scrambled bytes can take values that a text mode might
        // translate. A missing file reads as an empty string.
        std::ifstream in(sm.getDataPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before a following load opens the file.
        std::ofstream(sm.getDataPath(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // A document the game did not write, made to pass the digest.
    // The time in a refused copy's name.
    static std::string stamp(std::time_t t) {
        std::tm utc{};
        // UTC keeps the name independent of the machine's time zone. For example, 1700000001 gives
        // 20231114-221321.
        gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
        return text;
    }
    static std::string sign(std::string document) {
        // Scrambling happens in place and must come first, because the digest covers the scrambled
        // bytes, not the readable ones.
        SaveManager::encrypt(document.data(), document.size());
        return document + SaveManager::digestOf(document);
    }
    // A profile that differs from the defaults in every member.
    static UserData filled() {
        // Other tests search the written document for these exact values, such as 17 for ticket_,
        // 40 for maxTicket_, 900 for item 5 and the score 10. A change here has to be made in
        // those searches too.
        UserData u;
        u.setLevelResult(0, false, 1, 10);
        u.setLevelResult(3, false, 3, 4500);
        u.setLevelResult(2, true, 2, 777);
        u.setTicket(17, false);
        u.setMaxTicket(40);
        u.setLastSlotTimeLeft(123);
        u.setLastUpdateTime(1700000001);
        u.setPlayMusic(false);
        u.setPlaySFX(false);
        u.setItem(5, 900);
        // A negative count shows that the sign survives the trip through text.
        u.setItem(6, -3);
        u.setLastInfinitiUpdateTime(1700000002);
        u.setLastInfinitiSlotTimeLeft(3599);
        u.setEnableInfinitiTicket(true);
        u.setCheckinDay(12);
        u.setFirstCheckin();
        u.setNewestLevelId(false, 77);
        u.setNewestLevelId(true, 9);
        u.setFishRewardLastTime(1700000003);
        u.setFishRewardCount(4);
        u.addStarRewardIndex();
        u.unlockSPLevel();
        u.setRecipeReward(2);
        u.addNewestChapterIndex();
        u.unlockRecipeLevel(30);
        u.addGiftBagData(5);
        u.setNextLoginTime(1700086400);
        u.setPlayDay(8);
        u.setFirstLogin();
        u.setFirstLoginSPStage();
        u.setShowFoodGiftBag();
        u.buyEnergyLastDay_ = 6;
        u.buyEnergyCount_ = 2;
        u.userId_ = "abcde65f0a1b2000";
        u.giftbagLastDay_ = 5;
        u.missionLastDay_ = 7;
        u.missionCompleteList_[4] = 3;
        // Index 8 is the last of the nine mission places, so this reaches the end of the list.
        u.missionRewardsGet_[8] = true;
        u.giftBagPaymentInfo_ = {6, 2};
        u.levelFailInfo_ = {8, {{12, 3}, {10002, 1}}};
        return u;
    }
};

TEST_F(SaveManagerTest, TheDocumentHasTheFixedShape) {
    UserData u = filled();
    const std::string doc = SaveManager::writeDocument(u);
    // rfind with position 0 can match at the start alone, so this is a test for a prefix, not a
    // search through the document.
    EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cereal>\n\t<value0>\n"
                        "\t\t<cereal_class_version>1</cereal_class_version>\n"
                        "\t\t<levelResultList_ size=\"dynamic\">\n\t\t\t<value0>\n\t\t\t\t<star>1</star>\n"
                        "\t\t\t\t<score>10</score>\n\t\t\t</value0>\n",
                        0),
              0u)
        << doc.substr(0, 300);
    // The members stand in save order, each once, directly under value0.
    const std::vector<std::string> order = {
        "levelResultList_", "spLevelResultList_", "ticket_", "maxTicket_", "lastSlotTimeLeft_",
        "lastUpdateTime_", "bPlayMusic_", "bPlaySFX_", "items_", "lastInfinitiUpdateTime_",
        "lastInfinitiSlotTimeLeft_", "bUseInfinitiTicket_", "checkinDay_", "bFirstCheckIn_",
        "lastCheckinTime_", "newestLevelId_", "spNewestLevelId_", "lastTimeFishReward_",
        "fishRewardCount_", "starRewardIndex_", "bUnlockSPLevel_", "recipeRewardIndexs_",
        "newestChapterIndex_", "recipeUnlockLevels_", "giftBagList_", "firstLoginTime_",
        "nextLoginTime_", "playDay_", "bFirstLogin_", "bFirstLoginSPStage_", "bShowFoodGiftBag_",
        "buyEnergyLastDay_", "buyEnergyCount_", "userId_", "giftbagLastDay_", "missionLastDay_",
        "missionCompleteList_", "missionRewardsGet_", "giftBagPaymentInfo_", "levelFailInfo_",
        "pendingPayments_"};
    std::vector<std::string> found;
    // A line break, two tabs and "<" pick out the direct children of value0: deeper elements have
    // a third tab before the bracket. The name starts four characters on and ends at a space, ">"
    // or "/", which covers elements with attributes and empty ones. Closing tags at the same depth
    // start with "/" and are skipped.
    for (std::size_t at = doc.find("\n\t\t<"); at != std::string::npos; at = doc.find("\n\t\t<", at + 1)) {
        const std::size_t from = at + 4;
        if (doc[from] == '/') continue;
        found.push_back(doc.substr(from, doc.find_first_of(" >/", from) - from));
    }
    // front() and begin() below need at least one element.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), "cereal_class_version");
    // The class version stands among the members but is not one of them, so it is taken off before
    // the lists are compared.
    found.erase(found.begin());
    EXPECT_EQ(found, order);

    // Values: clear decimal counters, words for booleans, lists and maps with value0.. children.
    for (const char* piece : {
             "<ticket_>17</ticket_>", "<maxTicket_>40</maxTicket_>", "<bPlayMusic_>false</bPlayMusic_>",
             "<bFirstCheckIn_>false</bFirstCheckIn_>", "<bUnlockSPLevel_>true</bUnlockSPLevel_>",
             "<lastUpdateTime_>1700000001</lastUpdateTime_>", "<userId_>abcde65f0a1b2000</userId_>",
             "<items_ size=\"dynamic\">\n\t\t\t<value0>\n\t\t\t\t<key>5</key>\n\t\t\t\t<value>900</value>",
             "<value1>\n\t\t\t\t<key>6</key>\n\t\t\t\t<value>-3</value>",
             "<spLevelResultList_ size=\"dynamic\">", "<giftBagList_ size=\"dynamic\">\n\t\t\t<value0>\n\t\t\t\t<type_>5</type_>",
             "<recipeRewardIndexs_ size=\"dynamic\">\n\t\t\t<value0>2</value0>",
             "<missionCompleteList_ size=\"dynamic\">", "<value4>3</value4>", "<value8>true</value8>",
             "<giftBagPaymentInfo_>\n\t\t\t<day>6</day>\n\t\t\t<count>2</count>",
             "<levelFailInfo_>\n\t\t\t<day>8</day>\n\t\t\t<retMap size=\"dynamic\">\n\t\t\t\t<value0>\n"
             "\t\t\t\t\t<key>12</key>\n\t\t\t\t\t<value>3</value>",
             "<key>10002</key>"}) {
        // The pieces carry their tabs and line breaks, so a change of indentation fails here as
        // well as a change of value.
        EXPECT_NE(doc.find(piece), std::string::npos) << piece;
    }
    EXPECT_EQ(doc.find("type="), std::string::npos);  // no type attributes
}

TEST_F(SaveManagerTest, TheFileIsTheScrambledDocumentAndItsDigest) {
    UserData u = filled();
    ASSERT_TRUE(sm.save(u));
    const std::string file = readFile();
    const std::string doc = SaveManager::writeDocument(u);
    // The extra 32 bytes are the MD5 digest written as hexadecimal text.
    ASSERT_EQ(file.size(), doc.size() + 32);
    const std::string key = settings::kSaveKey;
    // XOR undoes itself, so applying the key to the file gives the document back. The key repeats
    // after 20 bytes: byte 20 uses key[0] again.
    for (std::size_t i = 0; i < doc.size(); ++i)
        ASSERT_EQ(static_cast<char>(file[i] ^ key[i % 20]), doc[i]) << i;
    std::string body = file.substr(0, doc.size());
    // The digest is taken over the scrambled body followed by the key, so a plain MD5 of the body
    // would not match.
    EXPECT_EQ(file.substr(doc.size()), md5Hex(body + key));
    // Letters must be lower case, which is why a digest in capitals is refused in a later test.
    EXPECT_EQ(file.substr(doc.size()).find_first_not_of("0123456789abcdef"), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(SaveManagerTest, ProfilesComeBackWhole) {
    for (bool fill : {false, true}) {
        UserData u = fill ? filled() : UserData();
        ASSERT_TRUE(sm.save(u));
        advance(1000);  // a later start makes a different default profile
        UserData back;
        // If back already equalled u, a load that did nothing would pass the checks below.
        ASSERT_NE(back, u);
        ASSERT_EQ(sm.load(back), LoadResult::Loaded);
        EXPECT_EQ(back, u);
        EXPECT_EQ(back.userId_, u.userId_);
    }
}

TEST_F(SaveManagerTest, BadFilesAreRefusedAndTheProfileStaysAsItWas) {
    UserData saved = filled();
    ASSERT_TRUE(sm.save(saved));
    const std::string good = readFile();
    // Length of the scrambled document, and so also the offset at which the digest begins.
    const std::size_t body = good.size() - 32;
    std::string upper = good;
    for (std::size_t i = body; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    // A digest made of digits alone would be unchanged by toupper, and the capitals case would
    // then hold a good file.
    ASSERT_NE(upper, good);
    // The fixed seed gives the same noise in each run. It is as long as the good file, so its
    // length cannot be what gives it away.
    std::mt19937 rng(5);
    std::string noise(good.size(), '\0');
    for (char& c : noise) c = static_cast<char>(rng());

    struct Case { const char* what; std::string bytes; LoadResult result; };
    std::vector<Case> cases = {
        {"empty", "", LoadResult::BadDigest},
        {"31 bytes", good.substr(0, 31), LoadResult::BadDigest},
        {"the digest alone", good.substr(body), LoadResult::BadDigest},
        {"cut by one byte", good.substr(0, good.size() - 1), LoadResult::BadDigest},
        {"cut in half", good.substr(0, good.size() / 2), LoadResult::BadDigest},
        {"digest in capitals", upper, LoadResult::BadDigest},
        {"random bytes", noise, LoadResult::BadDigest},
        {"the bare document", SaveManager::writeDocument(saved), LoadResult::BadDigest},
        {"a byte appended", good + "x", LoadResult::BadDigest},
    };
    // The offsets are the first, a middle and the last byte of the body, then the first and last
    // byte of the digest.
    for (std::size_t at : {std::size_t{0}, body / 2, body - 1, body, good.size() - 1}) {
        std::string flipped = good;
        // XOR with 1 turns over the lowest bit and leaves the length alone, the smallest damage a
        // byte can take.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        cases.push_back({"one bit flipped", flipped, LoadResult::BadDigest});
    }
    for (const Case& c : cases) {
        writeFile(c.bytes);
        UserData u;
        // Copied before the load, so that the comparison afterwards shows any member the refused
        // file managed to touch.
        const UserData before = u;
        EXPECT_EQ(sm.load(u), c.result) << c.what;
        EXPECT_EQ(u, before) << c.what;
    }
    // A missing file has its own result. The empty file above exists and is therefore a BadDigest.
    std::filesystem::remove(sm.getDataPath());
    UserData u;
    const UserData before = u;
    EXPECT_EQ(sm.load(u), LoadResult::NoFile);
    EXPECT_EQ(u, before);
}

// The documents here are signed after they are spoiled, so the digest passes and the refusal has
// to come from reading the document.
TEST_F(SaveManagerTest, ASignedButBrokenDocumentKeepsTheCurrentValues) {
    const std::string doc = SaveManager::writeDocument(filled());
    const std::size_t items = doc.find("<items_");
    // The offset is used to cut the document below; npos + 20 would wrap round to a small number
    // and cut somewhere else.
    ASSERT_NE(items, std::string::npos);
    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string d = doc;
        // Changes the first match. If the text is not found, replace throws std::out_of_range, so
        // an outdated pattern stops the test and does not pass an unspoiled document on.
        d.replace(d.find(what), what.size(), with);
        return d;
    };
    auto repeat = [](const std::string& piece, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += piece;
        return s;
    };
    // 150,000 levels of one opening, under the profile node.
    auto deep = [&](const std::string& open, bool closed) {
        // The class version is present, and the closed form is well formed XML, so its depth is
        // what is left to refuse. A reader that recurses would need a stack frame for each of the
        // 150,000 levels, hence the limit has to act before such a descent.
        std::string s = "<?xml version=\"1.0\"?><cereal><value0><cereal_class_version>1</cereal_class_version>";
        s += repeat(open, 150000);
        if (closed) s += repeat("</a>", 150000) + "</value0></cereal>";
        return s;
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut in the middle", doc.substr(0, items + 20)},
        {"empty", ""},
        {"not xml", "just some words"},
        {"no profile under the root", "<?xml version=\"1.0\"?><cereal></cereal>"},
        {"another root", "<?xml version=\"1.0\"?><pantry><value0/></pantry>"},
        {"a word for a number", replaced("<maxTicket_>40<", "<maxTicket_>forty<")},
        {"a number too big", replaced("<maxTicket_>40<", "<maxTicket_>99999999999999999999<")},
        {"a result without its score", replaced("<score>10</score>", "")},
        {"a map entry without its value", replaced("<value>900</value>", "")},
        {"an empty boolean", replaced("<bPlayMusic_>false</bPlayMusic_>", "<bPlayMusic_/>")},
        {"a word for a boolean", replaced("<bPlayMusic_>false<", "<bPlayMusic_>yes<")},
        {"an empty mission flag", replaced("<value8>true</value8>", "<value8/>")},
        {"nested too deep", "<?xml version=\"1.0\"?><cereal><value0>" + [] {
             // 200,000 openings with no close tag at all: the depth has to be noticed without
             // relying on the end of the document.
             std::string s;
             for (int i = 0; i < 200000; ++i) s += "<a>";
             return s;
         }()},
        {"nested too deep, closed", "<?xml version=\"1.0\"?><cereal><value0>" + [] {
             std::string s;
             // A slash inside quotes does not make an element empty, so these are 100 real levels,
             // not 100 siblings.
             for (int i = 0; i < 100; ++i) s += "<a x=\"/\">";
             for (int i = 0; i < 100; ++i) s += "</a>";
             return s + "</value0></cereal>";
         }()},
        // Close tags inside comments, CDATA and processing instructions close nothing.
        {"nested deep behind comments", deep("<a><!-- > </a> -->", false)},
        {"nested deep behind comments, closed", deep("<a><!-- > </a> -->", true)},
        {"nested deep behind CDATA", deep("<a><![CDATA[ > </a> ]]>", false)},
        {"nested deep behind CDATA, closed", deep("<a><![CDATA[ > </a> ]]>", true)},
        {"nested deep behind instructions", deep("<a><?pi > </a> ?>", false)},
        {"nested deep behind instructions, closed", deep("<a><?pi > </a> ?>", true)},
        {"nested deep behind a quoted >", deep("<a x=\"/>\">", true)},
        {"nested deep in a member", replaced("<ticket_>17</ticket_>", "<ticket_>17" + repeat("<a>", 150000) + repeat("</a>", 150000) + "</ticket_>")},
        {"no class version", replaced("<cereal_class_version>1</cereal_class_version>", "")},
        {"an element left open", replaced("<ticket_>17</ticket_>", "<ticket_>17")},
    };
    for (const auto& [what, document] : cases) {
        // Signing each document anew gives it a digest that fits its spoiled content.
        writeFile(sign(document));
        UserData u;
        u.setItem(3, 8);  // values the running game holds
        u.setMaxTicket(31);
        const UserData before = u;
        EXPECT_EQ(sm.load(u), LoadResult::BadDocument) << what;
        // Nothing read ahead of the fault may reach u. In the maxTicket_ cases the level results
        // stand earlier in the document and are readable, yet u must keep its own.
        EXPECT_EQ(u, before) << what;
    }
}

TEST_F(SaveManagerTest, MembersAreReadByNameWhereverTheyStand) {
    const UserData source = filled();
    const std::string doc = SaveManager::writeDocument(source);
    auto element = [&](const std::string& name) {
        // Two tabs directly before the bracket tie the search to the start of an element, so the
        // name is not found in the middle of a longer one.
        const std::size_t from = doc.find("\t\t<" + name);
        std::size_t to = doc.find("</" + name + ">", from);
        // A close tag is the name plus three characters for "</" and ">"; for ticket_ that is 7 +
        // 3 = 10. A member written as an empty element has no close tag, so its end is taken from
        // "/>". The returned range is half-open and runs from the tabs to just past the line end,
        // so ranges can be cut out and joined without leftovers.
        to = to == std::string::npos ? doc.find("/>", from) + 2 : to + name.size() + 3;
        return std::make_pair(from, to + 1);  // with its line end
    };
    auto without = [&](const std::string& name) {
        auto [from, to] = element(name);
        return doc.substr(0, from) + doc.substr(to);
    };

    {  // an older file without the item counts loads everything else
        writeFile(sign(without("items_")));
        UserData u;
        ASSERT_EQ(sm.load(u), LoadResult::Loaded);
        // The new profile had no items, and a member absent from the file leaves the profile as it
        // was.
        EXPECT_TRUE(u.getItems().empty());
        EXPECT_EQ(u.getMaxTicket(), 40);
        EXPECT_EQ(u.levelFailInfo_, source.levelFailInfo_);
        EXPECT_EQ(u.userId_, source.userId_);
        EXPECT_EQ(u.getLevelResultList(false), source.getLevelResultList(false));
    }
    {  // ticket_ after maxTicket_: both load, and so does every member after them
        auto [tf, tt] = element("ticket_");
        auto [mf, mt] = element("maxTicket_");
        // The swap joins the two ranges directly, so they have to be neighbours; a member standing
        // between them would be dropped from the document.
        ASSERT_EQ(tt, mf);
        std::string swapped = doc.substr(0, tf) + doc.substr(mf, mt - mf) + doc.substr(tf, tt - tf) + doc.substr(mt);
        writeFile(sign(swapped));
        UserData u;
        ASSERT_EQ(sm.load(u), LoadResult::Loaded);
        EXPECT_EQ(u, source);
        EXPECT_EQ(u.getMaxTicket(), 40);
        EXPECT_EQ(u.getTicket(), 17);
    }
    {  // members in any order, among children the game does not know, load whole
        std::vector<std::string> members;
        // The names come from the profile's own member list, so a member added later is shuffled
        // too.
        source.visitMembers([&](const char* name, const auto&) {
            auto [from, to] = element(name);
            members.push_back(doc.substr(from, to - from));
        });
        // The head runs up to the first member and keeps the class version; the tail starts after
        // the last member. Both names must be changed if the save order gets a new first or last
        // member.
        const std::string head = doc.substr(0, element("levelResultList_").first);
        const std::string tail = doc.substr(element("pendingPayments_").second);
        std::mt19937 rng(7);
        for (int round = 0; round < 5; ++round) {
            std::shuffle(members.begin(), members.end(), rng);
            std::string mixed = head;
            for (std::size_t i = 0; i < members.size(); ++i) {
                // Unknown children land in different places as the rounds go on: round 2 puts them
                // before positions 2, 9, 16 and so on.
                if (i % 7 == round) mixed += "\t\t<newerMember_ size=\"dynamic\"><value0>1</value0></newerMember_>\n";
                mixed += members[i];
            }
            // This name is ticket_ without its underscore. Matching by prefix would set the
            // tickets to 99.
            mixed += "\t\t<ticket>99</ticket>\n" + tail;
            writeFile(sign(mixed));
            UserData u;
            ASSERT_EQ(sm.load(u), LoadResult::Loaded) << round;
            EXPECT_EQ(u, source) << round;
        }
    }
    {  // one unknown child stepped over: nothing after it is lost
        auto [tf, tt] = element("ticket_");
        // The ticket_ inside the unknown element comes before the real one. A search that went
        // down into unknown children would read 3 instead of 17.
        writeFile(sign(doc.substr(0, tf) + "\t\t<moved>\n\t\t\t<ticket_>3</ticket_>\n\t\t</moved>\n" + doc.substr(tf)));
        UserData u;
        ASSERT_EQ(sm.load(u), LoadResult::Loaded);
        EXPECT_EQ(u, source);
    }
    {  // a file with only some members, and lists of another length
        // There is no white space between the elements, so the reader cannot depend on the
        // writer's indentation.
        std::string small =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cereal><value0>"
            "<cereal_class_version>1</cereal_class_version>"
            "<ticket_>12</ticket_>"
            "<missionCompleteList_ size=\"dynamic\"><value0>5</value0><value1>6</value1></missionCompleteList_>"
            "<missionRewardsGet_ size=\"dynamic\">" +
            [] {
                std::string s;
                // Twelve flags for nine places, all named v: list entries count by their position,
                // not by their name.
                for (int i = 0; i < 12; ++i) s += "<v>true</v>";
                return s;
            }() +
            "</missionRewardsGet_></value0></cereal>";
        writeFile(sign(small));
        UserData u;
        // The file has no maxTicket_, so 44 has to survive a load that succeeds.
        u.setMaxTicket(44);
        ASSERT_EQ(sm.load(u), LoadResult::Loaded);
        EXPECT_EQ(u.getTicket(), 12);
        EXPECT_EQ(u.getMaxTicket(), 44);
        // The two values given are kept and the list is filled up with zeros to nine places.
        EXPECT_EQ(u.missionCompleteList_, (std::vector<std::int32_t>{5, 6, 0, 0, 0, 0, 0, 0, 0}));
        // The three flags beyond the ninth are dropped.
        EXPECT_EQ(u.missionRewardsGet_, std::vector<bool>(9, true));
    }
}

TEST_F(SaveManagerTest, ListsAndMapsAreReplacedByTheFiles) {
    UserData saved;
    saved.setItem(1, 4);
    saved.addGiftBagData(2);
    ASSERT_TRUE(sm.save(saved));
    UserData u;
    // The profile starts with entries that the file lacks. Merging would leave item 9, gift bags 7
    // and 8 and level 40 behind.
    u.setItem(9, 9);
    u.addGiftBagData(7);
    u.addGiftBagData(8);
    u.setLevelResult(40, false, 3, 3);
    ASSERT_EQ(sm.load(u), LoadResult::Loaded);
    EXPECT_EQ(u.getItems().size(), 1u);
    EXPECT_EQ(u.getItemCount(1), 4);
    ASSERT_EQ(u.getGiftBagDataList().size(), 1u);
    EXPECT_EQ(u.getGiftBagDataList()[0].type_, 2);
    // The saved profile had no level results, so an empty list in the file clears the one in
    // memory.
    EXPECT_TRUE(u.getLevelResultList(false).empty());
}

TEST_F(SaveManagerTest, InitWritesTheDefaultsOrLoadsTheFile) {
    UserData* profile = UserData::getInstance();
    // init works on the process-wide profile, so a copy is kept to put back for the tests that
    // follow.
    const UserData original = *profile;
    SaveManager fresh;
    // Without this the first init would load a file, and the branch that writes the defaults would
    // go untested.
    ASSERT_FALSE(fresh.isExistDataFile());
    fresh.init();
    ASSERT_TRUE(fresh.isExistDataFile());
    UserData back;
    ASSERT_EQ(fresh.load(back), LoadResult::Loaded);
    EXPECT_EQ(back, *profile);

    UserData other = filled();
    ASSERT_TRUE(fresh.save(other));
    // The file now exists, so the same call takes the other branch and loads into the shared
    // profile.
    fresh.init();
    EXPECT_EQ(*profile, other);
    *profile = original;
}

TEST_F(SaveManagerTest, SavingIntoAMissingDirectoryMakesItAndAnUnwritableOneFails) {
    // Neither of the two folders exists yet, so the save has to create the whole chain.
    eng::FileUtils::getInstance()->setWritablePath((dir / "new" / "deeper").string());
    EXPECT_TRUE(sm.save(UserData()));
    EXPECT_TRUE(sm.isExistDataFile());
    std::filesystem::create_directories(dir / "blocked");
    std::ofstream(dir / "blocked" / "file") << "x";
    // A plain file stands where the directory should be. This fails for root as well, whom
    // permission bits would not stop.
    eng::FileUtils::getInstance()->setWritablePath((dir / "blocked" / "file").string());
    EXPECT_FALSE(sm.save(UserData()));
}

// The refused copies beside the save file, by name.
std::vector<std::string> refusedCopies(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // A directory is listed in no fixed order, hence the sort below. The stamps have a fixed width
    // with the year first, so sorting by name is sorting by time and back() is the newest. A name
    // with "-2" added sorts after the same name without it.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("user.dat.bad-", 0) == 0) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SaveManagerTest, ARefusedFileIsKeptBesideBeforeTheNextSaveWritesOverIt) {
    std::vector<std::string> said;
    // The sink holds a reference to said, so it has to be cleared before this test returns.
    setConsoleSink([&](const std::string& line) { said.push_back(line); });
    ASSERT_TRUE(sm.save(filled()));
    const std::string good = readFile();
    const std::string cut = good.substr(0, good.size() / 2);
    // The digest is right but the ticket count is a word, so this one fails as a document and not
    // at the digest.
    const std::string unreadable = sign("<?xml version=\"1.0\"?><cereal><value0><ticket_>x</ticket_></value0></cereal>");
    {  // a cut file, then the first save over it
        writeFile(cut);
        UserData u;
        const UserData before = u;
        ASSERT_EQ(sm.load(u), LoadResult::BadDigest);
        EXPECT_EQ(u, before);
        // The copy is already there after the load, before any save has had a chance to replace
        // the refused file.
        ASSERT_EQ(refusedCopies(dir), std::vector<std::string>{"user.dat.bad-" + stamp(now)});
        EXPECT_EQ(sm.keptRefusedFile(), (dir / ("user.dat.bad-" + stamp(now))).string());
        std::ifstream in(sm.keptRefusedFile(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), cut);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("user.dat.bad-" + stamp(now)), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("refused"), std::string::npos) << said[0];
        // The save replaces user.dat and must leave the copy alone.
        ASSERT_TRUE(sm.save(u));
        EXPECT_EQ(refusedCopies(dir).size(), 1u);
    }
    {  // the same bytes refused again (a start without any change) are kept once
        writeFile(cut);
        // The clock moves on so that a second copy would get a new name and show up in the count.
        advance(60);
        UserData u;
        ASSERT_EQ(sm.load(u), LoadResult::BadDigest);
        EXPECT_EQ(refusedCopies(dir).size(), 1u);
        EXPECT_EQ(said.size(), 2u);  // still said
    }
    {  // a signed file that does not read; then more: only the newest few stay
        for (int i = 0; i < 5; ++i) {
            // A minute between refusals gives different names, and their order by name is the
            // order of refusal. With the copy from the first block, six different files have been
            // refused by the end of the loop.
            advance(60);
            writeFile(i == 0 ? unreadable : cut + std::to_string(i));
            UserData u;
            // The first file is a BadDocument and the other four are BadDigest, so the check is
            // for any refusal.
            EXPECT_NE(sm.load(u), LoadResult::Loaded);
        }
        const std::vector<std::string> kept = refusedCopies(dir);
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(SaveManager::kKeptRefusedFiles));
        EXPECT_EQ(kept.back(), "user.dat.bad-" + stamp(now));
        std::ifstream in(dir / kept.back(), std::ios::binary);
        // The last round wrote the cut file with "4" after it, so the newest copy is the one that
        // survived the thinning out.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), cut + "4");
    }
    {  // two refusals in one second keep both
        // The clock has not moved since the loop, so the plain name for this second is taken and
        // the next copies need a number. The added letters make the bytes differ; equal bytes
        // would not be kept twice.
        writeFile(cut + "a");
        UserData u;
        sm.load(u);
        EXPECT_EQ(refusedCopies(dir).back(), "user.dat.bad-" + stamp(now) + "-2");
        writeFile(cut + "b");
        sm.load(u);
        EXPECT_EQ(refusedCopies(dir).back(), "user.dat.bad-" + stamp(now) + "-3");
    }
    {  // a good file keeps nothing
        const std::size_t before = refusedCopies(dir).size();
        writeFile(good);
        UserData u;
        ASSERT_EQ(sm.load(u), LoadResult::Loaded);
        EXPECT_EQ(refusedCopies(dir).size(), before);
    }
    setConsoleSink({});
}

TEST_F(SaveManagerTest, AFailedSaveIsSaidKeepsTheOldFileAndTheNextSaveTriesAgain) {
    std::vector<std::string> said;
    setConsoleSink([&](const std::string& line) { said.push_back(line); });
    int failed = 0, recovered = 0;
    // The listeners count in local variables by reference and must be removed before the test
    // returns.
    auto* events = eng::Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener(SaveManager::kSaveFailedEvent, [&](eng::EventCustom*) { ++failed; });
    events->addCustomEventListener(SaveManager::kSaveRecoveredEvent, [&](eng::EventCustom*) { ++recovered; });

    UserData first;
    first.setItem(1, 5);
    ASSERT_TRUE(sm.save(first));
    const std::string old = readFile();
    // The save writes beside the file first; a folder in that place stands
    // for a disk that takes no new file.
    std::filesystem::create_directory(sm.getDataPath() + ".tmp");
    // The file inside keeps the folder from being removed as an empty one, so it stays in the way
    // for both saves.
    std::ofstream(sm.getDataPath() + ".tmp/x") << "x";
    UserData second = filled();
    EXPECT_FALSE(sm.save(second));
    EXPECT_FALSE(sm.save(second));
    EXPECT_EQ(readFile(), old);
    // Counts failures in a row: two here, and back to 0 after the next save that works.
    EXPECT_EQ(sm.failedSaves(), 2);
    // The event is sent for both failures, while the console line below appears for the first one
    // alone.
    EXPECT_EQ(failed, 2);
    ASSERT_EQ(said.size(), 1u);  // said once, at the first failure
    EXPECT_NE(said[0].find(sm.getDataPath()), std::string::npos) << said[0];
    UserData back;
    ASSERT_EQ(sm.load(back), LoadResult::Loaded);
    // The file still loads as first, so the failed saves of second did not touch it.
    EXPECT_EQ(back, first);

    // With the folder gone the same manager saves again without being reset.
    std::filesystem::remove_all(sm.getDataPath() + ".tmp");
    EXPECT_TRUE(sm.save(second));
    EXPECT_EQ(sm.failedSaves(), 0);
    EXPECT_EQ(recovered, 1);
    // The recovery adds one line to the one from the first failure.
    EXPECT_EQ(said.size(), 2u);
    ASSERT_EQ(sm.load(back), LoadResult::Loaded);
    EXPECT_EQ(back, second);
    EXPECT_TRUE(sm.save(second));
    // A save that follows a good save is no recovery, so the event is not sent again.
    EXPECT_EQ(recovered, 1);

    events->removeCustomEventListeners(SaveManager::kSaveFailedEvent);
    events->removeCustomEventListeners(SaveManager::kSaveRecoveredEvent);
    eng::Director::reset();
    setConsoleSink({});
}

TEST_F(SaveManagerTest, WithoutScramblingTheFileIsTheBareDocument) {
    sm.setScrambled(false);
    UserData u = filled();
    ASSERT_TRUE(sm.save(u));
    // The file has neither scrambling nor a digest, so it is 32 bytes shorter than the scrambled
    // form. The same bytes are refused as BadDigest by a manager that scrambles, so the setting
    // must be the same for save and load.
    EXPECT_EQ(readFile(), SaveManager::writeDocument(u));
    UserData back;
    ASSERT_EQ(sm.load(back), LoadResult::Loaded);
    EXPECT_EQ(back, u);
}

}  // namespace
}  // namespace larder::test

namespace larder::test {
namespace {

// File utilities that answer every read from somewhere else (as the archive does).
class ArchiveFirstFiles : public eng::FileUtils {
public:
    // Reports success with bytes that are no profile, so a load that went through here would be
    // refused.
    bool getContents(const std::string&, eng::Data* out) const override {
        *out = eng::Data{'n', 'o', 't', ' ', 'i', 't'};
        return true;
    }
    // Claims that any file exists, so NoFile can come only from looking at the disk itself.
    bool isFileExist(const std::string&) const override { return true; }
};

class SaveManagerFilesTest : public ProfileFixture {};

TEST_F(SaveManagerFilesTest, TheProfileIsReadFromTheDiskWhateverReadersAreInstalled) {
    SaveManager sm;
    UserData saved;
    saved.setItem(6, 77);
    ASSERT_TRUE(sm.save(saved));
    // The replacement is a new object with its own writable path, so the path is carried over;
    // otherwise load would look in another directory.
    const std::string writable = eng::FileUtils::getInstance()->getWritablePath();
    eng::FileUtils::setInstance(std::make_unique<ArchiveFirstFiles>());
    eng::FileUtils::getInstance()->setWritablePath(writable);
    UserData u;
    // Results are stored and checked after the replacement is gone. An ASSERT that returned early
    // between the two setInstance calls would leave it installed for later tests.
    const auto result = sm.load(u);
    // The replacement still says that the file exists, yet the second load has to answer NoFile.
    std::filesystem::remove(sm.getDataPath());
    UserData none;
    const UserData before = none;
    const auto missing = sm.load(none);
    eng::FileUtils::setInstance(nullptr);
    EXPECT_EQ(result, SaveManager::LoadResult::Loaded);
    EXPECT_EQ(u.getItemCount(6), 77);
    EXPECT_EQ(missing, SaveManager::LoadResult::NoFile);
    EXPECT_EQ(none, before);
}

}  // namespace
}  // namespace larder::test
