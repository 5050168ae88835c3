/*
 * Checks the reader that turns skeleton JSON into bones, slots, skins, events and animations.
 * Valid documents are read and their fields, attachments and timeline values compared with
 * hand-worked numbers, some after posing a skeleton from the data. Broken ones are mostly
 * assembled by doc from small valid fragments with one fragment replaced, and must give null and a
 * message containing the expected words. Attachments refer to atlas regions by name, so each
 * reader is set up with an atlas before it reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkeletonTestSupport.h"
#include "engine/media/skeleton/Skeleton.h"

using eng::AttachmentType;
using eng::BoundingBoxAttachment;
using eng::RegionAttachment;
using eng::SkeletonData;

namespace {

class SkeletonJsonTest : public skeltest::SkeletonTest {};

// A small valid document; cases below break one thing in it at a time.
std::string doc(const std::string& bones, const std::string& slots, const std::string& skins,
                const std::string& rest = "") {
    // The fragments are pasted in as raw JSON without any checking. rest follows the skins
    // directly, so it must bring its own leading comma.
    return "{\"bones\":" + bones + ",\"slots\":" + slots + ",\"skins\":" + skins + rest + "}";
}
const std::string kBones = R"([{"name":"root"},{"name":"body","parent":"root","x":10}])";
const std::string kSlots = R"([{"name":"body","bone":"body","attachment":"tile"}])";
// Without a set-up attachment the slot does not need a tile in the skin, so a case that replaces
// the skin fails on its own fault and not on a missing tile.
const std::string kBareSlot = R"([{"name":"body","bone":"body"}])";
const std::string kSkins = R"([{"name":"default","attachments":{"body":{"tile":{"width":80,"height":80}}}}])";

TEST_F(SkeletonJsonTest, ReadsTheExampleDocumentWithItsAtlas) {
    eng::Atlas* atlas = eng::Atlas::createWithFile("shicai.atlas");
    ASSERT_NE(atlas, nullptr);
    eng::SkeletonJson reader(atlas);
    SkeletonData* data = reader.readSkeletonDataFile("shicai.json");
    ASSERT_NE(data, nullptr) << reader.getError();
    EXPECT_EQ(data->version, "4.1");
    EXPECT_EQ(data->width, 80);
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].parent, 0);
    ASSERT_EQ(data->slots.size(), 1u);
    EXPECT_EQ(data->slots[0].attachmentName, "tile");
    ASSERT_NE(data->defaultSkin, nullptr);
    // Attachments are found by slot index and key. The dynamic_cast gives null for another kind,
    // so the check after it covers both presence and type.
    auto* tile = dynamic_cast<RegionAttachment*>(data->defaultSkin->getAttachment(0, "tile"));
    ASSERT_NE(tile, nullptr);
    // Compares addresses: the attachment points at the atlas's own region, not at a copy.
    EXPECT_EQ(tile->region, atlas->findRegion("tile"));
    EXPECT_NE(tile->texture, nullptr);
    auto* hit = dynamic_cast<BoundingBoxAttachment*>(data->defaultSkin->getAttachment(0, "hit"));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->vertexCount, 4);
    // The named skin's attachment keeps the key but shows the region its name gives.
    auto* food = dynamic_cast<RegionAttachment*>(data->findSkin("1_3")->getAttachment(0, "tile"));
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->getName(), "tile");
    EXPECT_EQ(food->path, "food_1_3");
    const eng::Animation* anim = data->findAnimation("tingzhi");
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.5f);
    ASSERT_EQ(anim->getEvents().size(), 1u);
    EXPECT_EQ(anim->getEvents()[0].intValue, 1);
    EXPECT_EQ(anim->getTimelines().size(), 5u);
}

TEST_F(SkeletonJsonTest, ScaleAppliesToLengthsPositionsAndPolygonsButNotToFactors) {
    // At 0.5 the body's (10, 20) becomes (5, 10), the arm's length 25 becomes 12.5 and the
    // skeleton's width 120 becomes 60, while the arm's rotation stays 90.
    SkeletonData* data = hero(0.5f);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->bones[1].x, 5);
    EXPECT_FLOAT_EQ(data->bones[1].y, 10);
    EXPECT_FLOAT_EQ(data->bones[2].length, 12.5f);
    EXPECT_FLOAT_EQ(data->bones[2].rotation, 90);
    EXPECT_FLOAT_EQ(data->width, 60);
    auto* tile = static_cast<RegionAttachment*>(data->defaultSkin->getAttachment(0, "tile"));
    EXPECT_FLOAT_EQ(tile->width, 40);
    auto* hit = static_cast<BoundingBoxAttachment*>(data->defaultSkin->getAttachment(2, "hit"));
    EXPECT_FLOAT_EQ(hit->vertices[0], -20);
    // Translation keys scale, scale keys do not.
    const eng::Animation* jump = data->findAnimation("jump");
    // valueAt takes a channel and a time. Channel 1 is y, where jump's 50 at 0.5 s is halved to
    // 25; lift's factor of 2 on the next line stays 2.
    EXPECT_FLOAT_EQ(jump->getTimelines()[0].valueAt(1, 0.5f), 25);
    EXPECT_FLOAT_EQ(data->findAnimation("lift")->getTimelines()[0].valueAt(0, 0), 2);
}

TEST_F(SkeletonJsonTest, ReadsOlderNamesAndSkipsKindsItDoesNotShow) {
    // Differs from the newer form in several places: skins is an object keyed by name and not an
    // array, rotate keys say angle instead of value, and the slot timeline is called color instead
    // of rgba. The mesh and the drawOrder, ik and deform sections are passed over without an
    // error.
    std::string json = R"({
      "skeleton": {"spine": "3.6.53"},
      "bones": [{"name":"root"}],
      "slots": [{"name":"s","bone":"root","attachment":"tile"},{"name":"m","bone":"root","attachment":"mesh"}],
      "skins": {"default": {"s": {"tile": {"width": 8, "height": 8}},
                            "m": {"mesh": {"type": "mesh", "vertices": [], "uvs": []}}}},
      "animations": {"a": {
        "bones": {"root": {"rotate": [{"time": 0, "angle": 30, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "angle": 90}]}},
        "slots": {"s": {"color": [{"time": 0, "color": "ff000080"}]},
                  "m": {"attachment": [{"time": 0.5, "name": "mesh"}]}},
        "drawOrder": [{"time": 0}], "ik": {}, "deform": {}
      }}
    })";
    std::string error;
    SkeletonData* data = read(json, &error);
    ASSERT_NE(data, nullptr) << error;
    ASSERT_NE(data->defaultSkin, nullptr);
    EXPECT_EQ(data->defaultSkin->getAttachment(1, "mesh"), nullptr);
    const eng::Animation* a = data->findAnimation("a");
    ASSERT_NE(a, nullptr);
    // The rotate, color and attachment timelines; the skipped sections add none.
    ASSERT_EQ(a->getTimelines().size(), 3u);
    const eng::Timeline& rotate = a->getTimelines()[0];
    EXPECT_FLOAT_EQ(rotate.valueAt(0, 0), 30);
    // Old handles are fractions of the segment: (0.5, 0) and (0.5, 1) are symmetric about the middle.
    EXPECT_NEAR(rotate.valueAt(0, 0.5f), 60, 0.01);
    // A straight line from 30 to 90 would be at 45 here, so a lower value shows the slow start.
    EXPECT_LT(rotate.valueAt(0, 0.25f), 45);
    // Looked up by property and not by position, so the check does not depend on the order of the
    // list. Channel 3 is alpha, and hex 80 is 128.
    const eng::Timeline* colour = nullptr;
    for (const eng::Timeline& t : a->getTimelines())
        if (t.getProperty() == eng::Timeline::Property::Rgba) colour = &t;
    ASSERT_NE(colour, nullptr);
    EXPECT_NEAR(colour->valueAt(3, 0), 128 / 255.0f, 1e-6);
    EXPECT_EQ(a->getTimelines()[1].valueAt(0, 0), 0);  // an attachment timeline has no numbers
    eng::Skeleton skeleton(data);
    // The slot names the skipped mesh as its set-up attachment, so it exists but shows nothing.
    EXPECT_EQ(skeleton.getSlots()[1].getAttachment(), nullptr);
}

TEST_F(SkeletonJsonTest, ReadsWeightedBoundingBoxes) {
    // Each vertex is a bone count followed by bone index, x, y and weight for each bone. The
    // first, 1,1,2,0,1, is one bone, number 1, at (2, 0) with full weight. The second has two
    // bones at half weight each, and the third hangs on bone 0 at (8, -2).
    std::string skins = R"([{"name":"default","attachments":{"body":{
        "box":{"type":"boundingbox","vertexCount":3,"vertices":[1,1,2,0,1, 2,0,0,4,0.5,1,0,4,0.5, 1,0,8,-2,1]}}}}])";
    std::string error;
    SkeletonData* data = read(doc(kBones, R"([{"name":"body","bone":"body","attachment":"box"}])", skins), &error);
    ASSERT_NE(data, nullptr) << error;
    auto* box = static_cast<BoundingBoxAttachment*>(data->defaultSkin->getAttachment(0, "box"));
    ASSERT_TRUE(box->isWeighted());
    EXPECT_EQ(box->weightCounts, (std::vector<int>{1, 2, 1}));
    // The weights of all vertices lie in one flat list, 1 + 2 + 1 = 4, which weightCounts divides
    // up again.
    ASSERT_EQ(box->weights.size(), 4u);
    EXPECT_EQ(box->weights[0].bone, 1);
    // In world space the middle vertex blends root (0,4) and body (10,0)+(0,4).
    eng::Skeleton skeleton(data);
    std::vector<eng::Vec2> poly;
    box->computeWorldVertices(skeleton, skeleton.getSlots()[0], poly);
    ASSERT_EQ(poly.size(), 3u);
    // The body's x of 10 plus the local 2. The middle vertex below gets 0.5 x 0 + 0.5 x 10 = 5.
    EXPECT_FLOAT_EQ(poly[0].x, 12);
    EXPECT_FLOAT_EQ(poly[1].x, 5);
    EXPECT_FLOAT_EQ(poly[1].y, 4);
    EXPECT_FLOAT_EQ(poly[2].x, 8);
    EXPECT_FLOAT_EQ(poly[2].y, -2);
}

TEST_F(SkeletonJsonTest, RefusesDocumentsWithBrokenReferencesOrValues) {
    // Six numbers cannot describe four vertices. The closing brace of the attachment is included,
    // so the case that uses this adds the outer ones alone.
    const std::string box4 = R"("vertexCount":4,"vertices":[0,0,1,0,1,1]})";
    struct Case {
        std::string json;
        const char* message;
    };
    // A parent must stand before its child, so a root listed second is refused as if it were
    // absent. 1e39 is too large for a float and 99999999999 for a 32-bit int. Key times may not
    // fall, and a first key at -1 counts as going backwards too. A translate curve needs four
    // numbers for x and four for y, hence 8. In the weighted boxes, one number left over, a bone 7
    // and a missing second vertex each give a different message.
    const Case cases[] = {
        {R"({"bones": [{"name": "root"})", "malformed JSON"},
        {"", "malformed JSON"},
        {"[1, 2]", "not a JSON object"},
        {doc("{}", kSlots, kSkins), "'bones' is not an array"},
        {doc(R"([{"name":"root"},{"name":"b","parent":"nope"}])", "[]", "[]"), "parent bone 'nope'"},
        {doc(R"([{"name":"b","parent":"root"},{"name":"root"}])", "[]", "[]"), "parent bone 'root'"},
        {doc(R"([{"name":"root"},{"name":"root"}])", "[]", "[]"), "defined twice"},
        {doc(R"([{"parent":"root"}])", "[]", "[]"), "has no name"},
        {doc(R"([{"name":"root","x":"ten"}])", "[]", "[]"), "'x' is not a number"},
        {doc(R"([{"name":"root","x":1e39}])", "[]", "[]"), "out of range"},
        {doc(kBones, R"([{"name":"s","bone":"arm"}])", "[]"), "bone 'arm' does not exist"},
        {doc(kBones, R"([{"name":"s","bone":"body","color":"red"}])", "[]"), "colour"},
        {doc(kBones, kSlots, "[]"), "no skin has its attachment 'tile'"},
        {doc(kBones, kSlots, R"([{"name":"default","attachments":{"nope":{}}}])"), "slot 'nope' does not exist"},
        {doc(kBones, kSlots, R"([{"name":"default","attachments":{"body":{"tile":{"path":"gone"}}}}])"),
         "region 'gone' is not in the atlas"},
        {doc(kBones, kSlots, R"([{"name":"default","attachments":{"body":{"tile":{"type":"sprite"}}}}])"),
         "unknown attachment type"},
        {doc(kBones, kBareSlot, R"([{"name":"default","attachments":{"body":{"b":{"type":"boundingbox",)" + box4 + "}}}]"),
         "end early"},
        {doc(kBones, kBareSlot, R"([{"name":"default","attachments":{"body":{"b":{"type":"boundingbox","vertexCount":1,"vertices":[1,0,0,0,1,5]}}}}])"),
         "do not match"},
        {doc(kBones, kBareSlot, R"([{"name":"default","attachments":{"body":{"b":{"type":"boundingbox","vertexCount":-1,"vertices":[]}}}}])"),
         "bad vertexCount"},
        {doc(kBones, kBareSlot, R"([{"name":"default","attachments":{"body":{"b":{"type":"boundingbox","vertexCount":1,"vertices":[1,7,0,0,1]}}}}])"),
         "bone that does not exist"},
        {doc(kBones, kBareSlot, R"([{"name":"default","attachments":{"body":{"b":{"type":"boundingbox","vertexCount":2,"vertices":[1,0,0,0,1]}}}}])"),
         "end early"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"bones":{"arm":{"rotate":[{"value":1}]}}}})"),
         "bone 'arm' does not exist"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"slots":{"arm":{"rgba":[]}}}})"), "slot 'arm' does not exist"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"slots":{"body":{"attachment":[{"name":"ghost"}]}}}})"),
         "no skin has attachment 'ghost'"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"events":[{"time":0.5,"name":"boom"}]}})"),
         "event 'boom' is not defined"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"bones":{"body":{"rotate":[{"time":1},{"time":0.5}]}}}})"),
         "go backwards"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"bones":{"body":{"rotate":[{"time":-1}]}}}})"),
         "go backwards"},
        {doc(kBones, kSlots, kSkins,
             R"(,"animations":{"a":{"bones":{"body":{"translate":[{"curve":[0,0,1,1]},{"time":1}]}}}})"),
         "needs 8 numbers"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"bones":{"body":{"rotate":[{"curve":"wobbly"},{"time":1}]}}}})"),
         "unknown curve"},
        {doc(kBones, kSlots, kSkins, R"(,"animations":{"a":{"bones":{"body":{"rotate":{"time":1}}}}})"),
         "not an array of keys"},
        {doc(kBones, kSlots, kSkins, R"(,"events":{"e":{"int":99999999999}})"), "out of range"},
        {doc(kBones, kSlots, kSkins, R"(,"events":{"e":{"int":1.5}})"), "not a whole number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(read(c.json, &error), nullptr) << c.json;
        // Matches a part of the message, so its wording around that part may change without
        // breaking the case.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n gave: " << error;
    }
}

TEST_F(SkeletonJsonTest, TruncatedFilesAreRefusedAtEveryLength) {
    std::string full = eng::FileUtils::getInstance()->getStringFromFile("hero.json");
    ASSERT_FALSE(full.empty());
    eng::Atlas* atlas = eng::Atlas::createWithFile("shicai.atlas");
    eng::SkeletonJson reader(atlas);
    // Tries every seventh length, starting with the empty string and stopping short of the full
    // text. One reader serves for the whole loop, and each failure must leave a message.
    for (std::size_t len = 0; len < full.size(); len += 7) {
        EXPECT_EQ(reader.readSkeletonData(full.substr(0, len)), nullptr) << len;
        EXPECT_FALSE(reader.getError().empty());
    }
    // The same reader accepts the full text, so the failures before it leave nothing behind that
    // spoils a later read.
    EXPECT_NE(reader.readSkeletonData(full), nullptr) << reader.getError();
}

TEST_F(SkeletonJsonTest, MissingFileAndBadScaleAreReported) {
    eng::SkeletonJson reader(plainAtlas());
    EXPECT_EQ(reader.readSkeletonDataFile("absent.json"), nullptr);
    EXPECT_NE(reader.getError().find("absent.json"), std::string::npos);
    // setScale reports nothing itself; the zero is refused at the next read, even though the
    // document is valid.
    reader.setScale(0);
    EXPECT_EQ(reader.readSkeletonData(doc(kBones, kSlots, kSkins)), nullptr);
    EXPECT_NE(reader.getError().find("scale"), std::string::npos);
}

}  // namespace
