// The built package against content/manifest.json: every skeleton, sheet,
// picture, layout, particle file, font and sound the game's code names is in
// the package, loads with the engine's readers, and holds the names the code
// asks for.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "archive/MPQFileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/media/BitmapFont.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/SpriteSheetReader.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/media/layout/LayoutReader.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonJson.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace {

using nlohmann::json;

json readManifest() {
    std::ifstream in(std::string(LARDER_SOURCE_DIR) + "/content/manifest.json");
    return json::parse(in, nullptr, false);
}

class ManifestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string package = std::string(LARDER_BINARY_DIR) + "/package/";
        eng::FileUtils::getInstance()->setPackagePath(package);
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(package);
        mounted = MPQFileUtils::initMPQFileUtils(package + "data.mpq");
        for (const std::string& p : MPQFileUtils::gameSearchPaths()) eng::FileUtils::getInstance()->addSearchPath(p);
        manifest = readManifest();
    }
    static void TearDownTestSuite() {
        SpineDataCache::destroyInstance();
        MPQFileUtils::uninstall();
        eng::FileUtils::setInstance(nullptr);
        eng::Director::reset();
    }
    void SetUp() override {
        ASSERT_TRUE(mounted);
        ASSERT_FALSE(manifest.is_discarded());
    }
    static bool mounted;
    static json manifest;
};
bool ManifestTest::mounted = false;
json ManifestTest::manifest;

std::vector<std::string> names(const json& j, const char* key) {
    std::vector<std::string> out;
    if (j.contains(key))
        for (const auto& n : j[key]) out.push_back(n.get<std::string>());
    return out;
}

TEST_F(ManifestTest, EverySkeletonLoadsWithItsAtlasAndHasTheNamesTheCodeUses) {
    ASSERT_GT(manifest["skeletons"].size(), 30u);
    for (const auto& [path, want] : manifest["skeletons"].items()) {
        SCOPED_TRACE(path);
        const std::string atlasPath = want["atlas"].get<std::string>();
        std::string error;
        eng::RefPtr<eng::Atlas> atlas(eng::Atlas::createWithFile(atlasPath, &error));
        ASSERT_TRUE(atlas) << error;
        for (const auto& page : atlas->getPages()) EXPECT_TRUE(page.texture) << "page without its picture";

        eng::SkeletonJson reader(atlas.get());
        eng::RefPtr<eng::SkeletonData> data(reader.readSkeletonDataFile(SpineDataCache::jsonPathFor(path)));
        ASSERT_TRUE(data) << reader.getError();
        for (const std::string& a : names(want, "animations")) {
            const eng::Animation* anim = data->findAnimation(a);
            ASSERT_NE(anim, nullptr) << "animation " << a;
            // Every animation moves or shows something for a visible while,
            // and none is long enough to stall the sequences that wait for it.
            EXPECT_GT(anim->getDuration(), 0.05f) << a;
            EXPECT_LT(anim->getDuration(), 6.0f) << a;
        }
        for (const std::string& s : names(want, "skins")) EXPECT_NE(data->findSkin(s), nullptr) << "skin " << s;
        for (const std::string& s : names(want, "slots")) EXPECT_NE(data->findSlot(s), nullptr) << "slot " << s;
        for (const std::string& b : names(want, "bones")) EXPECT_NE(data->findBone(b), nullptr) << "bone " << b;
        for (const std::string& e : names(want, "events")) EXPECT_NE(data->findEvent(e), nullptr) << "event " << e;
        // attachments the code switches to by name, per slot of the default skin
        if (want.contains("attachments"))
            for (const auto& [slot, list] : want["attachments"].items()) {
                const int index = data->findSlotIndex(slot);
                ASSERT_GE(index, 0) << "slot " << slot;
                ASSERT_NE(data->defaultSkin, nullptr);
                for (const auto& a : list)
                    EXPECT_NE(data->defaultSkin->getAttachment(index, a.get<std::string>()), nullptr)
                        << slot << "/" << a;
            }
    }
}

TEST_F(ManifestTest, FoodSkinsShowDifferentPicturesOfTheSameSize) {
    // Each colour must look like its own food: the skins of the food body
    // point at distinct regions, all 80 x 80 so that tiles line up.
    eng::RefPtr<eng::SkeletonData> data(
        SpineDataCache::getInstance()->getSkeletonDataWithBinary("shicai.skel", "shicai.atlas", 1.0f));
    ASSERT_TRUE(data) << SpineDataCache::getInstance()->getLastError();
    const int slot = data->findSlotIndex("body");
    ASSERT_GE(slot, 0);
    std::set<const eng::AtlasRegion*> regions;
    for (const char* skin : {"1_1", "1_2", "1_3", "1_4", "1_5", "1_6", "5_0"}) {
        eng::Skin* s = data->findSkin(skin);
        ASSERT_NE(s, nullptr) << skin;
        ASSERT_EQ(s->getAttachments().size(), 1u) << skin;
        const auto* region = dynamic_cast<const eng::RegionAttachment*>(s->getAttachments().begin()->second.get());
        ASSERT_NE(region, nullptr) << skin;
        ASSERT_NE(region->region, nullptr) << skin;
        EXPECT_EQ(region->region->width, 80) << skin;
        EXPECT_EQ(region->region->height, 80) << skin;
        regions.insert(region->region);
    }
    EXPECT_EQ(regions.size(), 7u);
}

TEST_F(ManifestTest, SheetsHoldTheirFramesWithoutOverlap) {
    for (const auto& [path, frames] : manifest["sheets"].items()) {
        SCOPED_TRACE(path);
        auto* cache = eng::SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(path)) << cache->getLastError();
        for (const auto& f : frames) EXPECT_TRUE(cache->hasSpriteFrame(f.get<std::string>())) << f;

        eng::SpriteSheet sheet;
        std::string error;
        ASSERT_TRUE(eng::readSpriteSheet(eng::FileUtils::getInstance()->getStringFromFile(path), &sheet, &error))
            << error;
        for (std::size_t i = 0; i < sheet.frames.size(); ++i)
            for (std::size_t j = i + 1; j < sheet.frames.size(); ++j)
                EXPECT_FALSE(sheet.frames[i].rect.intersectsRect(sheet.frames[j].rect))
                    << sheet.frames[i].name << " and " << sheet.frames[j].name;
    }
}

TEST_F(ManifestTest, LatticeFramesShareOneSizeAndTheInsideFrameIsOpaqueAtItsCentre) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("bases.plist")) << cache->getLastError();
    const eng::SpriteFrame* first = cache->getSpriteFrameByName("base_0_0.png");
    ASSERT_NE(first, nullptr);
    for (int code = 1; code < 16; ++code) {
        const eng::SpriteFrame* f = cache->getSpriteFrameByName("base_0_" + std::to_string(code) + ".png");
        ASSERT_NE(f, nullptr) << code;
        EXPECT_EQ(f->getOriginalSize(), first->getOriginalSize()) << code;
    }
    // The board's field (code 15) is filled; a point with no cell (code 0) is empty.
    const eng::SpriteFrame* inside = cache->getSpriteFrameByName("base_0_15.png");
    const eng::Rect r = inside->getRect();
    EXPECT_GT(inside->getTexture()->alphaAt(static_cast<int>(r.origin.x + 20), static_cast<int>(r.origin.y + 20)), 100);
    const eng::Rect e = first->getRect();
    EXPECT_EQ(first->getTexture()->alphaAt(static_cast<int>(e.origin.x + 20), static_cast<int>(e.origin.y + 20)), 0);
}

TEST_F(ManifestTest, PicturesLoadAndCharacterMapsHoldTenDigits) {
    auto* textures = eng::TextureCache::getInstance();
    for (const auto& p : manifest["pictures"]) {
        const std::string path = p.get<std::string>();
        EXPECT_NE(textures->addImage(path), nullptr) << path;
    }
    for (const auto& [path, glyph] : manifest["charMaps"].items()) {
        eng::Texture2D* t = textures->addImage(path);
        ASSERT_NE(t, nullptr) << path;
        EXPECT_EQ(t->getPixelsWide(), 10 * glyph[0].get<int>()) << path;
        EXPECT_EQ(t->getPixelsHigh(), glyph[1].get<int>()) << path;
    }
}

eng::Node* findByName(eng::Node* root, const std::string& name) {
    if (root->getName() == name) return root;
    for (eng::Node* c : root->getChildren())
        if (eng::Node* found = findByName(c, name)) return found;
    return nullptr;
}

TEST_F(ManifestTest, LayoutsBuildWithEveryWidgetTheCodeLooksUp) {
    for (const auto& [doc, widgets] : manifest["layouts"].items()) {
        SCOPED_TRACE(doc);
        eng::RefPtr<eng::Node> root(eng::ui::LayoutReader::createNode(doc, eng::Size(720, 1280)));
        ASSERT_TRUE(root) << eng::ui::LayoutReader::getLastError();
        for (const auto& w : widgets) {
            eng::Node* n = findByName(root.get(), w.get<std::string>());
            ASSERT_NE(n, nullptr) << w;
            // Everything the code places or reads stays on the 720 x 1280 screen.
            const eng::Vec2 p = n->convertToWorldSpace(eng::Vec2(0, 0));
            EXPECT_TRUE(p.x >= -1 && p.x <= 721 && p.y >= -1 && p.y <= 1281) << w << " at " << p.x << "," << p.y;
        }
    }
}

// The goal presentation flies a copy of each slot's icon to the icon's own
// scale, and the slot shows the icon at that scale inside the slot's own: the
// icon must show at a size a player reads, not shrink to a speck.
TEST_F(ManifestTest, GoalIconsShowAtAReadableSize) {
    eng::RefPtr<eng::Node> rule(eng::ui::LayoutReader::createNode("RuleLayer.csb", eng::Size(720, 1280)));
    ASSERT_TRUE(rule) << eng::ui::LayoutReader::getLastError();
    for (int k = 1; k <= 3; ++k) {
        eng::Node* slot = findByName(rule.get(), "juanzhou_" + std::to_string(k));
        ASSERT_NE(slot, nullptr);
        eng::Node* icon = findByName(slot, "tubiao");
        ASSERT_NE(icon, nullptr);
        const float flown = icon->getScale() * 96;                  // the flying copy, a goal picture is 96 px
        const float shown = icon->getScale() * slot->getScale() * 96;  // the icon in its slot
        EXPECT_GT(flown, 40) << k;
        EXPECT_LT(flown, 100) << k;
        EXPECT_NEAR(shown, flown, 8) << k << ": the copy must land at the size the icon shows";
    }
}

TEST_F(ManifestTest, TheRuleLayerTimelineCoversTheGoalSlotFrames) {
    for (const auto& [doc, want] : manifest["timelines"].items()) {
        eng::RefPtr<eng::ui::ActionTimeline> tl(eng::ui::LayoutReader::createTimeline(doc));
        ASSERT_TRUE(tl) << eng::ui::LayoutReader::getLastError();
        EXPECT_GE(tl->getDuration(), want["minFrames"].get<int>()) << doc;
    }
}

TEST_F(ManifestTest, ParticleFilesMakeEmittersWithTheirPictures) {
    for (const auto& p : manifest["particles"]) {
        const std::string path = p.get<std::string>();
        std::string error;
        eng::RefPtr<eng::ParticleSystemQuad> ps(eng::ParticleSystemQuad::create(path, &error));
        ASSERT_TRUE(ps) << path << ": " << error;
        EXPECT_NE(ps->getTexture(), nullptr) << path;
    }
}

// Bitmap fonts load by the plain name the game passes (their page is found
// through the search paths too) and have a glyph with ink for every character
// the texts use; a space advances without ink.
TEST_F(ManifestTest, BitmapFontsHoldEveryCharacterTheTextsUse) {
    ASSERT_TRUE(manifest.contains("bitmapFonts"));
    for (const auto& [path, want] : manifest["bitmapFonts"].items()) {
        SCOPED_TRACE(path);
        const std::string plain = path.substr(path.rfind('/') + 1);
        std::string error;
        eng::BitmapFont* font = eng::BitmapFont::get(plain, &error);
        ASSERT_NE(font, nullptr) << error;
        const eng::BMFontData& data = font->data();
        EXPECT_GT(data.lineHeight, 0);
        eng::Texture2D* page = font->page(0);
        ASSERT_NE(page, nullptr);
        for (char ch : want["chars"].get<std::string>()) {
            const eng::BMFontGlyph* g = data.glyph(static_cast<unsigned char>(ch));
            ASSERT_NE(g, nullptr) << "'" << ch << "'";
            EXPECT_GT(g->xAdvance, 0) << "'" << ch << "'";
            int ink = 0;
            for (int y = g->y; y < g->y + g->height; ++y)
                for (int x = g->x; x < g->x + g->width; ++x) ink += page->alphaAt(x, y) > 128;
            if (ch == ' ')
                EXPECT_EQ(ink, 0);
            else
                EXPECT_GT(ink, 3) << "'" << ch << "' has no ink";
        }
    }
    eng::BitmapFont::purgeCache();
}

TEST_F(ManifestTest, FontsAndEverySoundOfTheAudioTableAreInThePackage) {
    auto* files = eng::FileUtils::getInstance();
    for (const auto& f : manifest["fonts"]) {
        const std::string font = files->getStringFromFile(f.get<std::string>());
        ASSERT_GT(font.size(), 1000u) << f;
        EXPECT_EQ(font.compare(0, 4, std::string("\0\1\0\0", 4)), 0) << f << " is not a TrueType font";
    }
    std::ifstream csv(std::string(LARDER_SOURCE_DIR) + "/content/tables/audio.csv");
    std::string line;
    std::getline(csv, line);
    int sounds = 0;
    std::set<int> ids;
    while (std::getline(csv, line)) {
        ids.insert(std::stoi(line.substr(0, line.find(','))));
        const std::string path = line.substr(line.rfind(',') + 1);
        const std::string ogg = files->getStringFromFile(path);
        ASSERT_GT(ogg.size(), 64u) << path;
        EXPECT_EQ(ogg.compare(0, 4, "OggS"), 0) << path;
        EXPECT_EQ(ogg.compare(29, 6, "vorbis"), 0) << path << " is not Ogg Vorbis";
        ++sounds;
    }
    EXPECT_GT(sounds, 50);
    // every effect the game plays by id has a row (and so a file)
    for (const auto& id : manifest["sound ids"]) EXPECT_TRUE(ids.count(id.get<int>())) << "sound id " << id;
    const std::string cover = files->getStringFromFile(manifest["cover music"].get<std::string>());
    ASSERT_GT(cover.size(), 64u);
    EXPECT_EQ(cover.compare(0, 4, "OggS"), 0) << "the music loader reads the cover music by its bytes";
}

// Every picture the game's code names by a whole file name is in the
// package, as a file (the archive or the folder beside it) or as a frame of
// a sheet of the manifest, so no screen asks for a picture the content never
// made. Names formed at run time ("ZD_up_bg_{}.png") are the tables' and
// the manifest's to cover; the tools under src/tools write pictures rather
// than read them.
TEST_F(ManifestTest, EveryPictureTheCodeNamesIsInThePackage) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const auto& [path, frames] : manifest["sheets"].items())
        ASSERT_TRUE(cache->addSpriteFramesWithFile(path)) << path << ": " << cache->getLastError();
    const std::filesystem::path src = std::filesystem::path(LARDER_SOURCE_DIR) / "src";
    const std::regex literal("\"([A-Za-z0-9_./-]+\\.png)\"");
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::filesystem::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        if (std::filesystem::relative(p, src).begin()->string() == "tools") continue;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            const std::size_t comment = line.find("//");
            const std::string code = line.substr(0, comment);
            for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) named.insert((*m)[1]);
        }
    }
    EXPECT_GT(named.size(), 20u);
    for (const std::string& name : named)
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(name) || cache->hasSpriteFrame(name)) << name;
}

}  // namespace
