/*
 * Loads node trees and timelines from JSON layout documents and checks what LayoutReader makes of
 * them. createNode turns a design name into a document name, reads the document and builds the
 * tree, laid out again if another size is given; createNodeFromText and createTimelineFromText
 * take the JSON itself. On failure they give null and leave a reason in getLastError, so the
 * refusal tests check both. The numbers expected of a loaded tree belong to BaseLayer.json. The
 * last test clones a tree and taps the copy.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/media/Sprite.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/CheckBox.h"
#include "engine/media/ui/Helper.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/ListView.h"
#include "engine/media/ui/LoadingBar.h"
#include "engine/media/ui/ScrollView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "engine/media/ui/TextBMFont.h"

using namespace eng;
using namespace eng::ui;

namespace {
template <class T>
T* find(Node* root, const std::string& name) {
    // Looks through the whole tree, not just the direct children. A missing name fails both
    // checks, since dynamic_cast of null is null, and the caller then gets null.
    Node* n = root->findChildByName(name);
    EXPECT_NE(n, nullptr) << name;
    T* t = dynamic_cast<T*>(n);
    EXPECT_NE(t, nullptr) << name << " has the wrong kind";
    return t;
}
}  // namespace

class LayoutReaderTest : public UiTest {};

TEST_F(LayoutReaderTest, DesignNamesResolveToTheirDocuments) {
    struct Case {
        const char* name;
        const char* document;
    };
    // Only a .csb at the very end becomes .json. Other names pass unchanged, even with .csb in the
    // middle, and folders are kept.
    const std::vector<Case> cases = {
        {"BaseLayer.csb", "BaseLayer.json"},
        {"ui/Start.csb", "ui/Start.json"},
        {"Row.json", "Row.json"},
        {"odd.csb.txt", "odd.csb.txt"},
        {".csb", ".json"},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutReader::documentNameFor(c.name), c.document) << c.name;
    EXPECT_EQ(LayoutReader::createNode("Missing.csb"), nullptr);
    // The message holds the document's name, not the design name that was asked for.
    EXPECT_NE(LayoutReader::getLastError().find("Missing.json"), std::string::npos) << LayoutReader::getLastError();
}

TEST_F(LayoutReaderTest, EveryWidgetKindIsBuiltAndFoundByName) {
    Node* root = LayoutReader::createNode("BaseLayer.csb");
    ASSERT_NE(root, nullptr) << LayoutReader::getLastError();
    EXPECT_EQ(root->getName(), "BaseLayer");
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));

    auto* atlas = find<TextAtlas>(root, "guan_ka");
    EXPECT_EQ(atlas->getString(), "12");
    // Two glyphs of 8 by 12 side by side.
    EXPECT_EQ(atlas->getContentSize(), Size(16, 12));
    auto* steps = find<Text>(root, "bu_shu");
    EXPECT_EQ(steps->getString(), "25");
    EXPECT_FLOAT_EQ(steps->getFontSize(), 32);
    EXPECT_EQ(steps->getTextColor(), Color4B(255, 255, 0, 255));
    EXPECT_GT(steps->getContentSize().width, 0);  // measured by its label

    auto* score = find<TextBMFont>(root, "fen_shu");
    EXPECT_EQ(score->getString(), "12");
    EXPECT_EQ(score->getFntFile(), "score.fnt");
    ASSERT_NE(score->getVirtualRenderer(), nullptr);  // the font loaded
    EXPECT_EQ(score->getVirtualRenderer()->getGlyphs().size(), 2u);
    EXPECT_GT(score->getContentSize().width, 0);

    auto* close = find<Button>(root, "Button_x");
    EXPECT_EQ(close->getTag(), 7);
    EXPECT_EQ(close->getContentSize(), Size(40, 20));  // the normal picture's size
    EXPECT_EQ(close->getTitleText(), "Close");
    EXPECT_TRUE(close->isTouchEnabled());
    EXPECT_TRUE(close->isSwallowTouches());

    auto* s1 = find<CheckBox>(root, "CheckBox_star_1");
    auto* s2 = find<CheckBox>(root, "CheckBox_star_2");
    auto* s3 = find<CheckBox>(root, "CheckBox_star_3");
    EXPECT_TRUE(s1->isSelected());
    EXPECT_FALSE(s2->isSelected());
    EXPECT_FALSE(s3->isEnabled());
    EXPECT_EQ(s1->getContentSize(), Size(24, 24));

    auto* bar = find<LoadingBar>(root, "jin_du");
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    // The size stays that of the full bar; the 40 percent does not shrink it.
    EXPECT_EQ(bar->getContentSize(), Size(100, 10));

    auto* star = find<ImageView>(root, "xing");
    EXPECT_EQ(star->getTextureResType(), TextureResType::PLIST);
    EXPECT_EQ(star->getContentSize(), Size(16, 16));  // from the sheet frame
    auto* floor = find<ImageView>(root, "di_ban");
    EXPECT_TRUE(floor->isScale9Enabled());
    EXPECT_EQ(floor->getContentSize(), Size(120, 60));
    auto* tab = find<Sprite>(root, "tab");
    EXPECT_EQ(tab->getContentSize(), Size(20, 10));  // a turned frame keeps its own size

    auto* map = find<ScrollView>(root, "map");
    EXPECT_EQ(map->getInnerContainerSize(), Size(200, 1200));
    EXPECT_TRUE(map->isClippingEnabled());
    EXPECT_FALSE(map->isScrollBarEnabled());
    // Children of a scroll view are placed in its inner container, the part that moves, so their
    // parent is not the view itself.
    EXPECT_EQ(find<Button>(root, "level_1")->getParent(), map->getInnerContainer());
    // The container's bottom at -900 plus its height of 1200 puts its top at 300, level with the
    // top of the view.
    EXPECT_FLOAT_EQ(map->getInnerContainerPosition().y, -900);  // the top shows first

    auto* list = find<ListView>(root, "ren_wu_lie_biao");
    // Fatal, since the lines below index the items.
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItem(1)->getName(), "row_2");  // the placing node's name wins over the document's
    EXPECT_EQ(list->getItem(1)->getTag(), 2);
    ASSERT_NE(list->getItem(2)->getChildByName("get"), nullptr);  // the nested document's content
    EXPECT_FALSE(list->getItem(0)->isSwallowTouches());
    EXPECT_EQ(root->findChildByName("nothing_by_this_name"), nullptr);

    // The widget searches skip plain nodes of the same name and see through them.
    EXPECT_EQ(Helper::seekWidgetByName(root, "CheckBox_star_2"), s2);
    EXPECT_EQ(Helper::seekWidgetByName(root, "stars"), nullptr);  // a plain node
    EXPECT_EQ(Helper::seekWidgetByTag(root, 7), close);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 12345), nullptr);
    // A null root is allowed and finds nothing.
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "x"), nullptr);
}

TEST_F(LayoutReaderTest, LoadingAtAnotherSizeLaysOutAgain) {
    // Three trees of one document: at its own size, 280 taller and 240 wider. Comparing them shows
    // which rule each node follows.
    Node* design = LayoutReader::createNode("BaseLayer.csb");
    Node* tall = LayoutReader::createNode("BaseLayer.csb", Size(720, 1560));
    // Button_x is a child of the bar, so its expected place below is counted from the bar's
    // corner. With half of the 40 by 20 picture taken off, x is 960 - 10 - 20 = 930 and y is 100 -
    // 10 - 10 = 80.
    Node* wide = LayoutReader::createNode("BaseLayer.csb", Size(960, 1280));
    ASSERT_NE(design, nullptr);
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(tall->getContentSize(), Size(720, 1560));

    // Pinned to the top: the bar follows the top edge.
    EXPECT_EQ(design->getChildByName("top_bar")->getPosition(), Vec2(0, 1280));
    EXPECT_EQ(tall->getChildByName("top_bar")->getPosition(), Vec2(0, 1560));
    // Stretched between the side margins.
    EXPECT_FLOAT_EQ(wide->getChildByName("top_bar")->getContentSize().width, 960);
    // Pinned 10 from the bar's right and top edges (anchor in the middle).
    EXPECT_EQ(wide->findChildByName("Button_x")->getPosition(), Vec2(960 - 10 - 20, 100 - 10 - 10));
    // Percent positions follow the parent.
    EXPECT_EQ(design->getChildByName("centre_mark")->getPosition(), Vec2(360, 640));
    // The mark sits at half the height: 640 of 1280 before, 780 of 1560 here.
    EXPECT_EQ(tall->getChildByName("centre_mark")->getPosition(), Vec2(360, 780));
    // Plain positions stay.
    EXPECT_EQ(tall->getChildByName("stars")->getPosition(), Vec2(360, 640));

    Director::getInstance()->setDesignResolutionSize(720, 1280, ResolutionPolicy::FixedWidth);
    // Fixed width scales 720 to 1080, a factor of 1.5, so the visible height is 2340 / 1.5 = 1560.
    Director::getInstance()->setFrameSize(Size(1080, 2340));
    Node* visible = LayoutReader::createNodeWithVisibleSize("BaseLayer.csb");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->getContentSize(), Director::getInstance()->getVisibleSize());
    EXPECT_FLOAT_EQ(visible->getContentSize().height, 1560);
}

TEST_F(LayoutReaderTest, UntrustworthyDocumentsAreRefusedWithAReason) {
    // Wraps a root node in a valid document, so what is refused is the fragment itself.
    auto doc = [](const std::string& root) { return R"({"version": 1, "size": [100, 100], "root": )" + root + "}"; };
    struct Case {
        const char* what;
        std::string json;
        // Text that the reason must contain, so that being refused for something else does not
        // pass.
        const char* mentions;
    };
    std::string deep;
    // 60 nodes, each the only child of the one before, and a last one inside: 61 levels. The
    // second loop closes the 60 lists and objects.
    for (int i = 0; i < 60; ++i) deep += R"({"type": "Node", "children": [)";
    deep += R"({"type": "Node"})";
    for (int i = 0; i < 60; ++i) deep += "]}";
    std::string many = R"({"type": "Node", "children": [)";
    // The comma goes before each child but the first. 20001 empty nodes under one root reach the
    // limit on their number without coming near the one on depth.
    for (int i = 0; i < 20001; ++i) many += std::string(i ? "," : "") + "{}";
    many += "]}";
    // 4294967296 is 2^32, one more than 32 bits can hold, and 256 is one past the top colour
    // value. The 100000 open brackets must be refused for their depth, although the text is not
    // complete JSON either.
    const std::vector<Case> cases = {
        {"not JSON", "{\"version\": 1, \"root\": {", "JSON"},
        {"not an object", "[1, 2]", "object"},
        {"no root", R"({"version": 1})", "root"},
        {"later version", R"({"version": 2, "root": {}})", "version 2"},
        {"unknown type", doc(R"({"type": "Gizmo", "name": "g"})"), "Gizmo"},
        {"position of one coordinate", doc(R"({"name": "p", "position": [1]})"), "\"position\""},
        {"position as text", doc(R"({"position": ["1", "2"]})"), "two numbers"},
        {"tag as float", doc(R"({"tag": 1.5})"), "integer"},
        {"tag beyond 32 bits", doc(R"({"tag": 4294967296})"), "integer"},
        {"visible as number", doc(R"({"visible": 1})"), "true or false"},
        {"colour channel too big", doc(R"({"color": [0, 0, 256]})"), "0..255"},
        {"negative size", doc(R"({"size": [-1, 5]})"), "negative"},
        {"children not a list", doc(R"({"children": {}})"), "children"},
        {"child not an object", doc(R"({"children": [3]})"), "object"},
        {"image of the wrong kind", doc(R"({"type": "ImageView", "image": 5})"), "image"},
        {"bad bar direction", doc(R"({"type": "LoadingBar", "direction": "up"})"), "direction"},
        {"zero glyph size", doc(R"({"type": "TextAtlas", "itemWidth": 0, "itemHeight": 4})"), "itemWidth"},
        {"zero font size", doc(R"({"type": "Text", "fontSize": 0})"), "fontSize"},
        {"bad scroll direction", doc(R"({"type": "ScrollView", "direction": "diagonal"})"), "diagonal"},
        {"bad gravity", doc(R"({"type": "ListView", "gravity": "up"})"), "gravity"},
        {"layout rules not an object", doc(R"({"layout": 5})"), "layout"},
        {"stretch of one flag", doc(R"({"layout": {"stretch": [true]}})"), "stretch"},
        {"nested too deeply", doc(deep), "deep"},
        {"JSON nested too deeply", std::string(100000, '['), "deep"},
        {"too many nodes", doc(many), "too many"},
        {"missing nested document", doc(R"({"type": "ProjectNode", "file": "Nowhere.csb"})"), "Nowhere.json"},
        {"document including itself", doc(R"({"type": "ProjectNode", "file": "Loop.csb"})"), "itself"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutReader::createNodeFromText(c.json), nullptr) << c.what;
        EXPECT_NE(LayoutReader::getLastError().find(c.mentions), std::string::npos)
            << c.what << ": " << LayoutReader::getLastError();
        // Lets go of autoreleased objects left by the refused document, so they do not pile up
        // over the cases.
        AutoreleasePool::current().clear();
    }
    // The same loop met by name: the document includes itself, and loading must stop instead of
    // nesting without end.
    EXPECT_EQ(LayoutReader::createNode("Loop.csb"), nullptr);
    EXPECT_NE(LayoutReader::getLastError().find("itself"), std::string::npos);
}

TEST_F(LayoutReaderTest, BadTimelinesAreRefused) {
    // The root is empty here, so only the timeline can be at fault.
    auto doc = [](const std::string& tl) { return R"({"version": 1, "root": {}, "timeline": )" + tl + "}"; };
    struct Case {
        const char* what;
        std::string json;
        const char* mentions;
    };
    // A range must end within the duration and not before its start, and a key must fall inside
    // the duration. With a duration of 10 an end of 11 is refused, and with 5 a key at frame 6.
    const std::vector<Case> cases = {
        {"not an object", doc("[]"), "timeline"},
        {"zero frame rate", doc(R"({"fps": 0})"), "fps"},
        {"range past the end", doc(R"({"duration": 10, "animations": [{"name": "a", "start": 0, "end": 11}]})"), "range"},
        {"range backwards", doc(R"({"duration": 10, "animations": [{"name": "a", "start": 5, "end": 4}]})"), "range"},
        {"unnamed range", doc(R"({"duration": 10, "animations": [{"start": 0, "end": 4}]})"), "range"},
        {"unknown property", doc(R"({"tracks": [{"node": "a", "property": "wobble", "frames": []}]})"), "wobble"},
        {"no frames", doc(R"({"tracks": [{"node": "a", "property": "scale"}]})"), "frames"},
        {"key outside", doc(R"({"duration": 5, "tracks": [{"property": "rotation", "frames": [{"frame": 6, "value": 1}]}]})"),
         "outside"},
        {"key without value", doc(R"({"duration": 5, "tracks": [{"property": "rotation", "frames": [{"frame": 1}]}]})"),
         "no value"},
        {"position of one number",
         doc(R"({"duration": 5, "tracks": [{"property": "position", "frames": [{"frame": 1, "value": 3}]}]})"), "2 number"},
        {"unknown ease",
         doc(R"({"duration": 5, "tracks": [{"property": "opacity", "frames": [{"frame": 1, "value": 3, "ease": "wild"}]}]})"),
         "wild"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutReader::createTimelineFromText(c.json), nullptr) << c.what;
        EXPECT_NE(LayoutReader::getLastError().find(c.mentions), std::string::npos)
            << c.what << ": " << LayoutReader::getLastError();
    }
    ActionTimeline* none = LayoutReader::createTimelineFromText(R"({"version": 1, "root": {}})");
    ASSERT_NE(none, nullptr);  // a document without a timeline has an empty one
    EXPECT_EQ(none->getDuration(), 0);
}

TEST_F(LayoutReaderTest, EveryTruncationOfADocumentIsRefused) {
    std::string text = FileUtils::getInstance()->getStringFromFile("BaseLayer.json");
    ASSERT_FALSE(text.empty());
    // Cutting after the last closing brace would lose no part of the JSON and the document would
    // still load, so the lengths tried stop short of it.
    std::size_t end = text.find_last_of('}');
    // Tries every eleventh length from 0, so the empty text is among the cases. Each cut lacks at
    // least the outermost closing brace.
    for (std::size_t n = 0; n < end; n += 11) {
        EXPECT_EQ(LayoutReader::createNodeFromText(text.substr(0, n)), nullptr) << n;
        EXPECT_FALSE(LayoutReader::getLastError().empty());
        AutoreleasePool::current().clear();
    }
}

TEST_F(LayoutReaderTest, TreesAreFreshAndClonesAreDeep) {
    Node* a = LayoutReader::createNode("BaseLayer.csb");
    Node* b = LayoutReader::createNode("BaseLayer.csb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Changes the first tree only; the second, loaded from the same document, must not notice.
    a->findChildByName("CheckBox_star_2")->setVisible(false);
    EXPECT_TRUE(b->findChildByName("CheckBox_star_2")->isVisible());  // the document is not shared state

    int clicks = 0;
    auto* close = static_cast<Button*>(a->findChildByName("Button_x"));
    // Added before cloning, so the copy can take the listener with it. It counts in a local
    // variable, which has to outlive the tap below.
    close->addClickEventListener([&](Ref*) { ++clicks; });
    Node* copy = a->clone();
    ASSERT_NE(copy, nullptr);
    auto* closeCopy = dynamic_cast<Button*>(copy->findChildByName("Button_x"));
    ASSERT_NE(closeCopy, nullptr);
    EXPECT_NE(closeCopy, close);
    EXPECT_EQ(closeCopy->getTag(), 7);
    EXPECT_EQ(closeCopy->getNormalFile(), "btn_n.png");
    // The copy takes the state at the time of cloning, with the star hidden above, not what the
    // document says.
    EXPECT_FALSE(copy->findChildByName("CheckBox_star_2")->isVisible());
    auto* listCopy = dynamic_cast<ListView*>(copy->findChildByName("ren_wu_lie_biao"));
    ASSERT_NE(listCopy, nullptr);
    ASSERT_EQ(listCopy->getItems().size(), 3u);
    EXPECT_EQ(listCopy->getItem(2)->getTag(), 3);
    // The copied rows hang in the copy's own container; sharing the first list's container would
    // tie the two trees together.
    EXPECT_EQ(listCopy->getItem(0)->getParent(), listCopy->getInnerContainer());
    auto* mapCopy = dynamic_cast<ScrollView*>(copy->findChildByName("map"));
    ASSERT_NE(mapCopy, nullptr);
    // The contents are cloned once, inside the container. A count above 1 on the view itself would
    // mean a second set of children beside it.
    EXPECT_EQ(mapCopy->getInnerContainer()->getChildrenCount(), 2u);
    EXPECT_EQ(mapCopy->getChildrenCount(), 1u);  // only its own container

    // Only the copy is run, so the click counted below is not the first button's, although both
    // listeners share the counter.
    run(copy);
    // (20, 10) is the middle of the 40 by 20 button, turned into world coordinates for the tap.
    Vec2 p = closeCopy->convertToWorldSpace(Vec2(20, 10));
    tap(p.x, p.y);
    EXPECT_EQ(clicks, 1);  // the callback came along
}
