/*
 * Checks how atlas text becomes pages and regions with texture coordinates, and which texts are
 * refused. Regions are looked up by name and compared with coordinates worked out by hand from
 * bounds, page size and rotation. Some tests pass the text directly with no picture loader, which
 * reads the layout alone; others go through files and look at the loaded textures. A refusal is a
 * null atlas plus a message, and the tests match a part of that message.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkeletonTestSupport.h"

using eng::Atlas;
using eng::Vec2;

namespace {

// Corners are listed bottom-left, bottom-right, top-left, top-right, the order of uvs. The list
// must not hold more entries than uvs does, because nothing here checks the index.
void expectUVs(const eng::AtlasRegion& r, std::initializer_list<Vec2> expected) {
    int i = 0;
    for (const Vec2& e : expected) {
        EXPECT_NEAR(r.uvs[i].x, e.x, 1e-6) << r.name << " corner " << i;
        EXPECT_NEAR(r.uvs[i].y, e.y, 1e-6) << r.name << " corner " << i;
        ++i;
    }
}

class AtlasTest : public skeltest::SkeletonTest {};

TEST_F(AtlasTest, ReadsPagesRegionsAndTextureCoordinates) {
    Atlas* atlas = plainAtlas();
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 1u);
    EXPECT_EQ(atlas->getPages()[0].name, "page.png");
    EXPECT_EQ(atlas->getPages()[0].width, 512);
    EXPECT_EQ(atlas->getPages()[0].texture.get(), nullptr);
    const eng::AtlasRegion* tile = atlas->findRegion("tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->x, 2);
    EXPECT_EQ(tile->width, 80);
    EXPECT_EQ(tile->originalWidth, 80);  // no offsets line: the packed size
    // The tile starts at 2 on both axes and is 80 wide and high, so its far edge is at 82 of 512.
    float a = 2 / 512.0f, b = 82 / 512.0f;
    // bottom-left, bottom-right, top-left, top-right; v runs down the picture
    expectUVs(*tile, {{a, b}, {b, b}, {a, a}, {b, a}});
    EXPECT_EQ(atlas->findRegion("food_1_3")->degrees, 90);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST_F(AtlasTest, TurnedRegionsMapTheOriginalCornersToWhereTheyWereStored) {
    // A 40 x 20 picture stored a quarter turn counter-clockwise occupies 20 x 40.
    const char* text = "p.png\nsize: 100,200\nr\nbounds: 10,100,40,20\nrotate: 90\n"
                       "h\nbounds: 10,100,40,20\nrotate: 180\n";
    std::string error;
    Atlas* atlas = Atlas::createWithText(text, "", nullptr, &error);
    ASSERT_NE(atlas, nullptr) << error;
    // Its bottom-right corner went to the top-right, its top-left to the bottom-left.
    expectUVs(*atlas->findRegion("r"), {{0.3f, 0.7f}, {0.3f, 0.5f}, {0.1f, 0.7f}, {0.1f, 0.5f}});
    // Half a turn swaps opposite corners of the 40 x 20 area.
    expectUVs(*atlas->findRegion("h"), {{0.5f, 0.5f}, {0.1f, 0.5f}, {0.5f, 0.6f}, {0.1f, 0.6f}});
}

TEST_F(AtlasTest, ReadsTheOlderLayoutWithIndentedFields) {
    std::string error;
    Atlas* atlas = Atlas::createWithFile("yunduo.atlas", &error);
    ASSERT_NE(atlas, nullptr) << error;
    ASSERT_NE(atlas->getPages()[0].texture.get(), nullptr);
    EXPECT_EQ(atlas->getPages()[0].texture->getPixelsWide(), 64);
    const eng::AtlasRegion* cloud = atlas->findRegion("cloud");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->width, 30);
    EXPECT_EQ(cloud->height, 20);
    EXPECT_EQ(cloud->index, -1);
    EXPECT_EQ(cloud->degrees, 0);
    expectUVs(*cloud, {{0, 20 / 32.0f}, {30 / 64.0f, 20 / 32.0f}, {0, 0}, {30 / 64.0f, 0}});
}

TEST_F(AtlasTest, ReadsOffsetsAndSeveralPages) {
    // A blank line ends a page, so two.png starts another. offsets packs x, y, original width and
    // original height into one line, where region b spreads them over orig and offset. size means
    // the page before a region name and the region after one, and rotate: true reads as 90.
    const char* text = "one.png\nsize: 64,64\na\nbounds: 0,0,10,10\noffsets: 3,4,90,100\n\n"
                       "two.png\nsize: 32,32\nb\nxy: 1, 2\nsize: 5, 6\norig: 7, 8\noffset: 1, 1\nrotate: true\n";
    std::string error;
    Atlas* atlas = Atlas::createWithText(text, "", nullptr, &error);
    ASSERT_NE(atlas, nullptr) << error;
    ASSERT_EQ(atlas->getPages().size(), 2u);
    const eng::AtlasRegion* a = atlas->findRegion("a");
    EXPECT_EQ(a->page, 0);
    EXPECT_EQ(a->offsetX, 3);
    EXPECT_EQ(a->offsetY, 4);
    EXPECT_EQ(a->originalWidth, 90);
    EXPECT_EQ(a->originalHeight, 100);
    const eng::AtlasRegion* b = atlas->findRegion("b");
    EXPECT_EQ(b->page, 1);
    EXPECT_EQ(b->degrees, 90);
    EXPECT_EQ(b->originalWidth, 7);
    EXPECT_EQ(b->offsetX, 1);
}

TEST_F(AtlasTest, LoadsPagePicturesBesideTheAtlasFile) {
    std::string error;
    Atlas* atlas = Atlas::createWithFile("shicai.atlas", &error);
    ASSERT_NE(atlas, nullptr) << error;
    const eng::Texture2D* tex = atlas->getTexture(*atlas->findRegion("tile"));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), 512);
    EXPECT_EQ(tex->alphaAt(10, 10), 255);  // inside the painted tile
    EXPECT_EQ(tex->alphaAt(300, 300), 0);
}

TEST_F(AtlasTest, RefusesAtlasesItCannotTrust) {
    struct Case {
        const char* text;
        const char* message;
    };
    // In the first bounds case 60 + 10 passes 64. The turned 30 x 10 region takes 30 rows from y
    // 40 and reaches 70, though unturned it would stop at 50. The 2147483647 case needs an edge
    // check that does not wrap when the width is added. A word, three numbers and five numbers are
    // each bad bounds.
    const Case cases[] = {
        {"size: 1,1\n", "before any page"},
        {"p.png\nsize: 64,64\nr\nbounds: 60,0,10,10\n", "outside its page"},
        {"p.png\nsize: 64,64\nr\nbounds: 0,40,30,10\nrotate: 90\n", "outside its page"},  // fits only unturned
        {"p.png\nsize: 64,64\nr\nbounds: 2147483647,0,10,10\n", "outside its page"},
        {"p.png\nsize: 64,64\nr\nbounds: 0,0,-5,4\n", "negative size"},
        {"p.png\nsize: 64,64\nr\nbounds: 1,2,x,4\n", "bad bounds"},
        {"p.png\nsize: 64,64\nr\nbounds: 1,2,3\n", "bad bounds"},
        {"p.png\nsize: 64,64\nr\nbounds: 1,2,3,4,5\n", "bad bounds"},
        {"p.png\nsize: 64,64\nr\nbounds: 0,0,1,1\nrotate: 45\n", "rotate"},
        {"p.png\nsize: 0,64\n", "bad page size"},
        {"p.png\nr\nbounds: 0,0,1,1\n", "has no size"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Atlas::createWithText(c.text, "", nullptr, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST_F(AtlasTest, MissingFilesAndPicturesAreReported) {
    std::string error;
    EXPECT_EQ(Atlas::createWithFile("nope.atlas", &error), nullptr);
    EXPECT_NE(error.find("nope.atlas"), std::string::npos);
    // A loader that returns null makes the atlas fail, unlike passing no loader, which leaves the
    // textures empty.
    auto noPictures = [](const std::string&) -> eng::Texture2D* { return nullptr; };
    EXPECT_EQ(Atlas::createWithText("p.png\nsize: 4,4\n", "dir/", noPictures, &error), nullptr);
    EXPECT_NE(error.find("'p.png'"), std::string::npos) << error;
}

}  // namespace
