// What a board shows, with the shipped package mounted: the skeletons its
// tiles wear, the pools they come from and go back to, the lattice behind
// the cells, the drawing of a tile at its cell, goal flights and judges.
#include <gtest/gtest.h>

#include <algorithm>

#include "../BoardTestSupport.h"
#include "../../elements/ElementTestSupport.h"
#include "../../content/PackageMount.h"
#include "../../support/TempDir.h"
#include "board/MatchThreeJudger.h"
#include "board/elements/ElementSnapshot.h"
#include "engine/core/Renderer.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "util/SpineDataCache.h"

using namespace larder;

namespace {

using board_test::filled;
using board_test::Layer;
using board_test::MapSpec;
using larder::BoardPools;
using larder::MapLocation;
using larder::MatchThreeChessBoard;
using larder::MatchThreeJudger;
using T = larder::MatchThreeTile;

constexpr float kDt = 1.0f / 60.0f;

// Fixed cells of the fixture map; the rest are random ordinary tiles.
const MapLocation kRed{2, 3};         // code 16: red ordinary
// Locations are column first, then row, with rows counted from the top of the map.
const MapLocation kSameColour{4, 4};  // code 7
const MapLocation kRedLine{5, 5};     // code 22: red horizontal
const MapLocation kRedColumn{6, 6};   // code 28: red vertical
// The one cell the map leaves out, which is why the tests below expect 80 cells and not 81.
const MapLocation kHole{0, 0};        // code 0

// Each test builds its own board with makeBoard, after filling extraLayers or extraXml if it needs
// more than tiles. The board hangs on the running scene and changes only when the test calls it or
// steps the director.
class BoardViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mountBuiltPackage());
        eng::Director::getInstance()->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::ShowAll);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The scene and its skeletons go before the cached skeleton data, and both go before the
        // package they were loaded from.
        eng::Director::reset();
        SpineDataCache::destroyInstance();
        unmountBuiltPackage();
    }

    // Writes a map with the fixed cells above, creates the board from it with a fixed final
    // argument and runs one frame, so tests start from a board that has been updated and drawn
    // once. Returns null if creation fails, leaving the reason to getLastError.
    MatchThreeChessBoard* makeBoard(larder::LevelRecord r = fixtureRecord(), eng::Node* baseLayer = nullptr) {
        Layer tiles = filled(2);
        // Replaces one number in a row of text: the row is split at spaces, the entry at column x
        // is changed and the row is joined again. For kRed it changes the third number of the
        // fourth row.
        auto put = [&](const MapLocation& l, int code) {
            std::vector<std::string> row;
            std::istringstream in(tiles[static_cast<std::size_t>(l.y)]);
            for (std::string c; in >> c;) row.push_back(c);
            row[static_cast<std::size_t>(l.x)] = std::to_string(code);
            std::string line;
            for (const std::string& c : row) line += (line.empty() ? "" : " ") + c;
            tiles[static_cast<std::size_t>(l.y)] = line;
        };
        put(kRed, 16);
        put(kSameColour, 7);
        put(kRedLine, 22);
        put(kRedColumn, 28);
        put(kHole, 0);
        MapSpec m;
        // The extra layers are copied first, so the "tile" layer set next replaces any entry of
        // that name.
        m.layers = extraLayers;
        m.layers["tile"] = tiles;
        std::string xml = board_test::tmxOf(m);
        // Searching from the end finds the closing tag of the map itself, so the added text
        // becomes the last thing inside it.
        if (!extraXml.empty()) xml.insert(xml.rfind("</map>"), extraXml);
        dir.write("view.tmx", xml);
        // Replaces the bare name in the record with the full path of the file just written.
        r.mapFile = dir.str() + "view.tmx";
        board = MatchThreeChessBoard::create(baseLayer, nullptr, nullptr, r, 11);
        if (!board) return nullptr;
        scene->addChild(board);
        step();
        return board;
    }
    static larder::LevelRecord fixtureRecord() {
        larder::LevelRecord r = board_test::record("view.tmx");
        r.set(32, 10);  // a red goal (kind 14)
        return r;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(kDt);
    }
    // Gives null both for a cell without a tile and for a tile without a body, so callers assert
    // on the result before using it. The node can change with the tile's type, so it is looked up
    // afresh after such a change.
    eng::SkeletonAnimation* body(const MapLocation& l) const {
        const T* t = board->tileAt(l);
        const T::Attachment* a = t ? t->getAttachment(T::TagBody) : nullptr;
        return a ? a->node : nullptr;
    }

    // Read by makeBoard, so a test has to fill these two before calling it.
    std::map<std::string, Layer> extraLayers;  // beside "tile"
    std::string extraXml;                        // before the map's end: object groups
    TempDir dir{"boardview"};
    eng::Scene* scene = nullptr;
    MatchThreeChessBoard* board = nullptr;
};

// A missing node, track or animation gives an empty string, which then fails a comparison with a
// name instead of crashing.
std::string currentAnimation(eng::SkeletonAnimation* node, int track = 0) {
    const eng::TrackEntry* e = node ? node->getCurrent(track) : nullptr;
    return e && e->getAnimation() ? e->getAnimation()->getName() : std::string();
}

std::string skinOf(eng::SkeletonAnimation* node) {
    const eng::Skin* skin = node ? node->getSkeleton().getSkin() : nullptr;
    return skin ? skin->getName() : std::string();
}

TEST_F(BoardViewTest, TilesWearTheirSkeletons) {
    ASSERT_NE(makeBoard(), nullptr) << MatchThreeChessBoard::getLastError();
    // What one cell should wear. An empty effect also means that no backdrop is expected.
    struct Case {
        MapLocation cell;
        std::string skin;
        std::string effect;  // "" for none
        float rotation;
        std::string backdrop;
    };
    const Case cases[] = {
        {kRed, "1_3", "", 0, ""},
        {kSameColour, "5_0", "wanneng", 0, "di"},
        {kRedLine, "1_3", "hengshu", 0, "FG_3"},
        {kRedColumn, "1_3", "hengshu", 90, "FG_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y);
        T* tile = board->tileAt(c.cell);
        ASSERT_NE(tile, nullptr);
        eng::SkeletonAnimation* b = body(c.cell);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getParent(), tile);
        EXPECT_EQ(b->getPosition(), larder::TileSizeHalf);
        EXPECT_EQ(currentAnimation(b), "tingzhi");
        EXPECT_EQ(skinOf(b), c.skin);
        // The skin recorded in the attachment has to agree with the one the skeleton really shows.
        EXPECT_EQ(tile->getAttachment(T::TagBody)->skin, c.skin);
        const T::Attachment* effect = tile->getAttachment(T::TagSpecialEffect);
        const T::Attachment* backdrop = tile->getAttachment(T::TagSpecialBackdrop);
        if (c.effect.empty()) {
            EXPECT_EQ(effect, nullptr);
            EXPECT_EQ(backdrop, nullptr);
            // A plain tile has neither attachment, and the checks below would follow null
            // pointers.
            continue;
        }
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->node, nullptr);
        EXPECT_EQ(effect->node->getParent(), tile);
        EXPECT_EQ(currentAnimation(effect->node), c.effect);
        EXPECT_TRUE(effect->node->getCurrent(0)->getLoop());
        // The effect lies in front of the body at 3 and the backdrop behind it at -1.
        EXPECT_EQ(effect->node->getLocalZOrder(), 3);
        EXPECT_EQ(effect->node->getTag(), T::TagSpecialEffect);
        // Row and column tiles share the "hengshu" animation, and only the quarter turn tells them
        // apart.
        EXPECT_FLOAT_EQ(effect->node->getRotation(), c.rotation);
        ASSERT_NE(backdrop, nullptr);
        ASSERT_NE(backdrop->node, nullptr);
        EXPECT_EQ(currentAnimation(backdrop->node), c.backdrop);
        EXPECT_EQ(backdrop->node->getLocalZOrder(), -1);
    }
}

TEST_F(BoardViewTest, ChangingTypeSwapsTheWornSkeletons) {
    ASSERT_NE(makeBoard(), nullptr);
    T* tile = board->tileAt(kRedColumn);
    // Counted while the tile still wears its effect and backdrop, so this is the level to which
    // the pool must return at the end.
    const std::size_t iconsWaiting = board->pools().icons->getFreeNodes().size();
    tile->setTileType(T::Ordinary, T::Blue);
    EXPECT_EQ(skinOf(body(kRedColumn)), "1_1");
    EXPECT_FALSE(tile->hasAttachment(T::TagSpecialEffect));
    // The effect and the backdrop both came from the icon pool, hence two more nodes waiting.
    EXPECT_EQ(board->pools().icons->getFreeNodes().size(), iconsWaiting + 2);
    // Turned vertical again, the effect comes back turned, whatever node the pool gives.
    tile->setTileType(T::Horizontal, T::Blue);
    // Passing through the horizontal type first gives the effect node an unturned use just before
    // the turned one, so the angle must be set anew.
    tile->setTileType(T::Vertical, T::Blue);
    EXPECT_FLOAT_EQ(tile->getAttachment(T::TagSpecialEffect)->node->getRotation(), 90);
    // Two nodes are worn again. A higher or lower count would show a node missing from the tile or
    // lost between the two changes.
    EXPECT_EQ(board->pools().icons->getFreeNodes().size(), iconsWaiting);
}

// The oil pictures follow the cells through a restore: cells oiled since
// the board was stored give theirs back to the pool, cells oiled in the
// stored board show one again, and no cell shows two.
TEST_F(BoardViewTest, OilPicturesFollowARestore) {
    Layer ice = filled(0);
    // Only the second column has a code, so the board starts with oil at (1, 0) alone.
    ice[0] = "0 52 0 0 0 0 0 0 0";
    extraLayers["ice"] = ice;
    ASSERT_NE(makeBoard(), nullptr) << MatchThreeChessBoard::getLastError();
    BoardPools::SpritePool* pool = board->pools().oil;
    ASSERT_NE(pool, nullptr);
    // Collects the positions of the oil sprites in use. The pool's order carries no meaning, so
    // they are sorted by x, which is enough because every oiled cell here is in row 0. A cell with
    // two pictures would appear twice and fail the comparison.
    auto shown = [&] {
        std::vector<eng::Vec2> at;
        for (eng::Sprite* s : pool->getUsedNodes()) {
            EXPECT_TRUE(s->isVisible());
            at.push_back(s->getPosition());
        }
        std::sort(at.begin(), at.end(), [](const eng::Vec2& a, const eng::Vec2& b) { return a.x < b.x; });
        return at;
    };
    // Builds the expected positions in the order given, so the columns have to be listed in rising
    // order to match the sorted ones.
    auto cells = [](std::initializer_list<int> columns) {
        std::vector<eng::Vec2> at;
        for (int x : columns) at.push_back(MatchThreeChessBoard::positionForMapLoction({x, 0}));
        return at;
    };
    ASSERT_EQ(shown(), cells({1}));
    // Two snapshots are taken, one with a single oiled cell and one with three, so that restoring
    // can be tried in both directions.
    larder::ElementSnapshot one;
    board->elements().store(one);
    // Cell (1, 0) is oiled already and is passed again on purpose: it must still show one picture.
    board->collectOils({{1, 0}, {2, 0}, {3, 0}});
    ASSERT_EQ(shown(), cells({1, 2, 3}));
    larder::ElementSnapshot three;
    board->elements().store(three);

    // Going back drops columns 2 and 3, and both the picture and the cell's own oil state must
    // follow.
    board->elements().restore(one);
    EXPECT_EQ(shown(), cells({1}));
    EXPECT_FALSE(board->inOil(MapLocation{2, 0}));
    // Back to the three cells: the two given back show again, the kept one once.
    board->elements().restore(three);
    EXPECT_EQ(shown(), cells({1, 2, 3}));
    EXPECT_TRUE(board->inOil(MapLocation{3, 0}));
    // Restoring the state the board is already in must add no second picture.
    board->elements().restore(three);
    EXPECT_EQ(shown(), cells({1, 2, 3}));
}

TEST_F(BoardViewTest, RecycledTileGivesEverythingBack) {
    ASSERT_NE(makeBoard(), nullptr);
    T* tile = board->tileAt(kRedLine);
    // The lock and the prompt are added so that the tile holds nodes from three different pools
    // when it is recycled.
    tile->setLockLevel(2);
    tile->active();
    const BoardPools& pools = board->pools();
    // The counts are taken with everything worn, so each later difference is exactly what this one
    // tile gave back.
    const std::size_t food = pools.food->getFreeNodes().size();
    const std::size_t icons = pools.icons->getFreeNodes().size();
    const std::size_t obstacles = pools.obstacles->getFreeNodes().size();
    ASSERT_EQ(tile->getChildrenCount(), 5u);  // body, effect, backdrop, lock, prompt
    board->recycleLocation(kRedLine);
    EXPECT_EQ(tile->getChildrenCount(), 0u);
    EXPECT_TRUE(tile->getAttachments().empty());
    EXPECT_EQ(pools.food->getFreeNodes().size(), food + 1);
    // The three are the effect, the backdrop and the prompt. The body went to the food pool and
    // the lock to the obstacles.
    EXPECT_EQ(pools.icons->getFreeNodes().size(), icons + 3);
    EXPECT_EQ(pools.obstacles->getFreeNodes().size(), obstacles + 1);
    // A waiting node must be hidden, hang under its pool again and have no turn left, or a node
    // once used for a column tile would give its 90 degrees to the next user.
    for (eng::SkeletonAnimation* waiting : pools.icons->getFreeNodes()) {
        EXPECT_EQ(waiting->getParent(), pools.icons);
        EXPECT_FALSE(waiting->isVisible());
        EXPECT_FLOAT_EQ(waiting->getRotation(), 0);
    }
    // A tile handed out again wears nothing of its last use.
    T* again = board->getFreeTile();
    // The tile object is reused as well, so it must come back with no children and no type.
    EXPECT_EQ(again->getChildrenCount(), 0u);
    EXPECT_EQ(again->getTileType(), T::None);
    board->recycleTile(again);
}

TEST_F(BoardViewTest, HiddenTilePausesItsAnimations) {
    ASSERT_NE(makeBoard(), nullptr);
    T* tile = board->tileAt(kRedLine);
    eng::SkeletonAnimation* effect = tile->getAttachment(T::TagSpecialEffect)->node;
    // A few frames first, so that the track time is above zero and a restart could be told from a
    // pause.
    step(3);
    const float shown = effect->getCurrent(0)->getTrackTime();
    EXPECT_GT(shown, 0);
    tile->setVisible(false);
    step(6);
    // The time stands still through six hidden frames.
    EXPECT_FLOAT_EQ(effect->getCurrent(0)->getTrackTime(), shown);
    tile->setVisible(true);
    step(6);
    // The animation goes on from where it stopped: six frames add 0.1 seconds. Had the hidden
    // frames been made up for, it would be 0.2.
    EXPECT_NEAR(effect->getCurrent(0)->getTrackTime(), shown + 6 * kDt, 1e-4);
}

// The world rectangle of a cell, with the board at the world origin.
eng::Rect cellRect(const MapLocation& l) {
    // A cell is 80 units wide, so the rectangle reaches 40 to each side of the centre.
    const eng::Vec2 c = MatchThreeChessBoard::positionForMapLoction(l);
    return {c.x - 40, c.y - 40, 80, 80};
}

// The mean of a command's vertex positions, used to decide which cell a picture belongs to even
// when its edges reach into a neighbour. The divisor is at least 1, so a command without vertices
// does not divide by zero.
eng::Vec2 centroid(const eng::RenderCommand& cmd) {
    eng::Vec2 sum;
    for (const eng::Vertex& v : cmd.vertices) sum = sum + v.position;
    return sum * (1.0f / static_cast<float>(std::max<std::size_t>(1, cmd.vertices.size())));
}

// Follows the skin to its atlas region and texture, then looks through the draw commands of one
// frame for a picture cut from that region and centred on the cell.
TEST_F(BoardViewTest, RedTileIsDrawnAtItsCell) {
    ASSERT_NE(makeBoard(), nullptr);
    eng::SkeletonAnimation* b = body(kRed);
    ASSERT_NE(b, nullptr);
    // The picture the red skin shows in the body slot.
    const eng::SkeletonData* data = b->getSkeletonData();
    const int slot = data->findSlotIndex("body");
    ASSERT_GE(slot, 0);
    const eng::Skin* red = data->findSkin("1_3");
    ASSERT_NE(red, nullptr);
    // The cast gives null for any other kind of attachment, which the assertion below reports.
    const auto* region =
        dynamic_cast<const eng::RegionAttachment*>(red->getAttachment(slot, data->slots[static_cast<std::size_t>(slot)].attachmentName));
    ASSERT_NE(region, nullptr);
    ASSERT_NE(region->region, nullptr);
    // An atlas may have several pages, and the region names the one whose texture its commands
    // must carry.
    const eng::Texture2D* texture = data->atlas->getPages()[static_cast<std::size_t>(region->region->page)].texture.get();
    ASSERT_NE(texture, nullptr);
    // The lower bounds start at 1 and the upper at 0, the far ends of the texture range, so the
    // corners pull them in. Their order, which depends on how the region is packed, does not
    // matter.
    float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (const eng::Vec2& uv : region->region->uvs) {
        u0 = std::min(u0, uv.x), u1 = std::max(u1, uv.x), v0 = std::min(v0, uv.y), v1 = std::max(v1, uv.y);
    }
    // True when every vertex lies within the region's texture bounds. The margin of 0.0001 absorbs
    // float rounding.
    auto showsRed = [&](const eng::RenderCommand& cmd) {
        if (cmd.type != eng::RenderCommand::Type::Triangles || cmd.texture != texture || cmd.vertices.empty())
            return false;
        for (const eng::Vertex& v : cmd.vertices)
            if (v.uv.x < u0 - 1e-4f || v.uv.x > u1 + 1e-4f || v.uv.y < v0 - 1e-4f || v.uv.y > v1 + 1e-4f)
                return false;
        return true;
    };
    // Draws one more frame, so the commands read below show the board as it now stands.
    step();
    const eng::Rect cell = cellRect(kRed);
    int atCell = 0, foodAtCell = 0;
    for (const eng::RenderCommand* cmd : eng::Director::getInstance()->getRenderer()->sorted()) {
        if (cmd->type != eng::RenderCommand::Type::Triangles || cmd->texture != texture) continue;
        if (!cell.containsPoint(centroid(*cmd))) continue;
        // Counts whatever is drawn from the food texture at the cell, red or not, so a second body
        // on the same cell is caught even if it has another skin.
        ++foodAtCell;
        if (showsRed(*cmd)) ++atCell;
    }
    EXPECT_EQ(atCell, 1);
    EXPECT_EQ(foodAtCell, 1);  // nothing else of the food sheet drawn there
}

TEST_F(BoardViewTest, ClippedTileDrawsItsSkeletonsInsideTheScissor) {
    ASSERT_NE(makeBoard(), nullptr);
    T* tile = board->tileAt(kRed);
    // The rectangle is given in the world coordinates that cellRect returns, so the scissor
    // command can be compared with it directly.
    tile->setClippingEnabled(true);
    tile->setClippingRect(cellRect(kRed));
    step();
    const auto& cmds = eng::Director::getInstance()->getRenderer()->commands();
    const eng::Texture2D* food = nullptr;
    // Both start at the size of the list, which stands for not found and is what the assertions
    // below test.
    std::size_t push = cmds.size(), pop = cmds.size();
    // Stops at the first pop that has a push before it. A later push replaces an earlier one, so
    // the pair found encloses no other scissor.
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        if (cmds[i].type == eng::RenderCommand::Type::PushScissor) push = i;
        if (cmds[i].type == eng::RenderCommand::Type::PopScissor && push < cmds.size()) {
            pop = i;
            break;
        }
    }
    ASSERT_LT(push, cmds.size());
    ASSERT_LT(pop, cmds.size());
    EXPECT_EQ(cmds[push].rect.origin, cellRect(kRed).origin);
    int inside = 0;
    for (std::size_t i = push + 1; i < pop; ++i)
        if (cmds[i].type == eng::RenderCommand::Type::Triangles && cellRect(kRed).containsPoint(centroid(cmds[i]))) {
            food = cmds[i].texture;
            ++inside;
        }
    // Exactly one picture centred on the cell lies between push and pop. None would mean the
    // skeleton was drawn outside the clip.
    EXPECT_EQ(inside, 1);
    EXPECT_NE(food, nullptr);
}

// The corner pieces are checked by the frame each shows, the cell bases by their number and by the
// absence of one at the hole.
TEST_F(BoardViewTest, LatticeFollowsTheCells) {
    ASSERT_NE(makeBoard(), nullptr);
    eng::SpriteBatchNode* batch = board->getBaseBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getParent(), board);
    EXPECT_EQ(batch->getLocalZOrder(), 0);
    // 10 x 10 corner pieces and one base under each of the 80 cells.
    ASSERT_EQ(batch->getChildrenCount(), 100u + 80u);
    // A piece's code adds up the cells that touch its corner: 1 for above-right, 2 for above-left,
    // 4 for below-right and 8 for below-left. At (1, 1) only the hole above-left is missing, so
    // the code is 1 + 4 + 8 = 13.
    struct Case {
        int px, py, code;
    };
    const Case cases[] = {
        {0, 0, 0},   // only the hole touches it
        {1, 0, 4},   // the hole below-left, (1, 0) below-right
        {0, 1, 4},   // the hole above-right, (0, 1) below-right
        {1, 1, 13},  // every cell around but the hole above-left
        {5, 5, 15},  {9, 9, 2}, {9, 0, 8}, {0, 9, 1},
    };
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        // Corners run from the top left in steps of 80, so (5, 5) lies at x 400 and y 720 - 400 =
        // 320.
        const eng::Vec2 at{c.px * 80.0f, 720.0f - c.py * 80.0f};
        int found = 0;
        for (eng::Node* child : batch->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // Order 0 picks out the corner pieces, as the bases in the same batch have order 1.
            if (!sprite || sprite->getLocalZOrder() != 0 || sprite->getPosition() != at) continue;
            ++found;
            EXPECT_TRUE(sprite->isFrameDisplayed(frames->getSpriteFrameByName(fmt::format("base_0_{}.png", c.code))));
        }
        EXPECT_EQ(found, 1);
    }
    int bases = 0;
    for (eng::Node* child : batch->getChildren())
        if (child->getLocalZOrder() == 1) {
            ++bases;
            EXPECT_NE(child->getPosition(), MatchThreeChessBoard::positionForMapLoction(kHole));
        }
    EXPECT_EQ(bases, 80);
}

// Follows one item from its start to the pool: it plays its opening, flies to the target, reports
// its arrival and is given back a little later.
TEST_F(BoardViewTest, GoalItemFliesToItsSlotAndComesBack) {
    ASSERT_NE(makeBoard(), nullptr);
    auto* collect = board->pools().collect;
    ASSERT_NE(collect, nullptr);
    const std::size_t waiting = collect->getFreeNodes().size();
    const eng::Vec2 from = MatchThreeChessBoard::positionForMapLoction(kRed);
    // The target is converted into the board's space, the one in which the item and the starting
    // cell are placed.
    const eng::Vec2 target = board->convertToNodeSpace(board->getTargetPosition(larder::CollectRed));
    EXPECT_EQ(target, (eng::Vec2{360, 720}));  // no slot on screen: the middle of the board's top edge
    board->runCollectTargetTileAction(larder::CollectRed, from);
    ASSERT_EQ(collect->getUsedNodes().size(), 1u);
    eng::SkeletonAnimation* item = collect->getUsedNodes().front();
    EXPECT_EQ(item->getPosition(), from);
    EXPECT_FLOAT_EQ(item->getGlobalZOrder(), 10);
    // Its trail hangs a tile below it, hidden until the item leaves.
    const auto* trails = board->effects().collectTrails;
    ASSERT_NE(trails, nullptr);
    ASSERT_EQ(trails->getUseNodes().size(), 1u);
    eng::Node* trail = trails->getUseNodes().front();
    EXPECT_EQ(trail->getParent(), item);
    EXPECT_EQ(trail->getPosition(), eng::Vec2(0, -80));
    EXPECT_FALSE(trail->isVisible());
    // Read before any frame runs, while the opening is still the current animation. Without one
    // the wait counts as zero.
    const eng::TrackEntry* opening = item->getCurrent(0);
    const float openingTime = opening && opening->getAnimation() ? opening->getAnimation()->getDuration() : 0;
    // The flight covers 960 units a second. From the red cell at (200, 440) to (360, 720) is about
    // 322 units, so it takes about 0.34 seconds.
    const float flight = from.distance(target) / 960;
    int frames = 0;
    // The limit ends the loop if the item never lands, and the next check then fails.
    while (board->getFlightsLanded() == 0 && frames < 1000) {
        step();
        ++frames;
    }
    EXPECT_EQ(board->getFlightsLanded(), 1);
    EXPECT_EQ(board->getFlightsInAir(), 0);
    // Three frames of tolerance allow for the whole-frame steps at which each stage begins and
    // ends.
    EXPECT_NEAR(frames * kDt, openingTime + flight, 3 * kDt);
    EXPECT_NEAR(item->getPosition().x, target.x, 0.5f);
    EXPECT_NEAR(item->getPosition().y, target.y, 0.5f);
    // One landing gives one count towards the red goal, not one for each frame near the target.
    EXPECT_EQ(board->events().count(larder::BoardEventKind::UpdateTargetNumber, 14), 1);
    EXPECT_TRUE(trails->getUseNodes().empty());
    // The trail is back under its own pool on landing, before the item itself is returned.
    EXPECT_EQ(trail->getParent(), trails);
    EXPECT_TRUE(board->events().has(larder::BoardEventKind::PlayEffect, 29));
    // The item is still in use when it lands and goes back within the next two frames.
    step(2);
    EXPECT_TRUE(collect->getUsedNodes().empty());
    EXPECT_EQ(collect->getFreeNodes().size(), waiting);
}

TEST_F(BoardViewTest, JudgesStandInTheirPlacesAndReactOncePerRound) {
    eng::Node* baseLayer = eng::Node::create();
    scene->addChild(baseLayer);
    // Makes places for one, two and three judges, six nodes in all, so the names found below show
    // which set the board chose.
    for (int n = 1; n <= 3; ++n)
        for (int k = 1; k <= n; ++k) {
            eng::Node* place = eng::Node::create();
            place->setName(fmt::format("cai_pan_wei_zhi_{}_{}", n, k));
            baseLayer->addChild(place);
        }
    larder::LevelRecord r = fixtureRecord();
    r.set(31, 5);  // a yellow goal, second in goal order
    // Columns 42 and 43 hold the numbers of the first and second judge.
    r.set(42, 6);
    r.set(43, 2);
    ASSERT_NE(makeBoard(r, baseLayer), nullptr) << MatchThreeChessBoard::getLastError();
    MatchThreeJudger* first = board->getJudge(0);
    MatchThreeJudger* second = board->getJudge(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // With two judges the places named 2_1 and 2_2 are used, in order.
    EXPECT_EQ(first->getParent()->getName(), "cai_pan_wei_zhi_2_1");
    EXPECT_EQ(second->getParent()->getName(), "cai_pan_wei_zhi_2_2");
    ASSERT_NE(first->getAnimation(), nullptr);
    // Judge 6 wears judge 4's skeleton.
    EXPECT_EQ(first->getAnimation()->getSkeletonData(),
              SpineDataCache::getInstance()->getSkeletonDataWithBinary("pw_4.skel", "pw_4.atlas", 0.4f));
    // The judge has its skeleton from the start but stays hidden until the game-start call.
    EXPECT_FALSE(first->getAnimation()->isVisible());
    board->judersPlayGameStart();
    EXPECT_TRUE(first->getAnimation()->isVisible());
    EXPECT_EQ(currentAnimation(first->getAnimation()), "ruchang");
    // Ten seconds, enough for the entrance to finish and hand over to the idle animation.
    step(600);
    EXPECT_EQ(currentAnimation(first->getAnimation()), "daiji");
    board->setRound(3);
    // Two collects in the same round must count as one reaction.
    board->juderPlayCollect(0);
    board->juderPlayCollect(0);
    EXPECT_EQ(currentAnimation(first->getAnimation()), "manyi");
    EXPECT_EQ(board->getJudgeReactions()[0], 1);
    // A collect for the first judge leaves the second one idle.
    EXPECT_EQ(currentAnimation(second->getAnimation()), "daiji");
    // Once it celebrates, a collect in a new round must neither replace that animation nor count
    // as a reaction.
    second->playCelebrate();
    board->setRound(4);
    board->juderPlayCollect(1);
    EXPECT_EQ(currentAnimation(second->getAnimation()), "shengli_1");
    EXPECT_EQ(board->getJudgeReactions()[1], 0);
}

// Pool sizes and drawing orders right after loading, on a board with one oiled cell and one pepper
// exit. A change in what is made in advance, or in how many nodes the tiles take, shows up in
// these numbers.
TEST_F(BoardViewTest, PoolsAreMadeInAdvanceFromThePackage) {
    Layer ice = filled(0);
    ice[7] = "0 0 0 60 0 0 0 0 0";  // oil under (3, 7)
    extraLayers["ice"] = ice;
    Layer spawn = filled(0);
    spawn[8] = "0 0 0 0 0 0 48 0 0";  // a pepper exit under (6, 8)
    extraLayers["spawn"] = spawn;
    ASSERT_NE(makeBoard(), nullptr);
    const BoardPools& p = board->pools();
    // The number waiting is stored when the table is built, so nothing done later in the test
    // alters it.
    struct Case {
        const char* name;
        const eng::Node* pool;
        std::size_t waiting, expected;
        int z;
    };
    // Takes pools of different types. A null pool counts as 0, and the null check in the loop
    // tells it from an empty one.
    auto waiting = [](const auto* pool) { return pool ? pool->getFreeNodes().size() : 0; };
    // Waiting after loading; nothing on this board wears an obstacle yet.
    const Case cases[] = {
        {"fire", p.fire, waiting(p.fire), 81, 5},
        {"area bases", p.areaBases, waiting(p.areaBases), 15, 5},
        {"white", p.white, waiting(p.white), 91, 10},
        {"collect", p.collect, waiting(p.collect), 10, 7},
        {"obstacles", p.obstacles, waiting(p.obstacles), 80, 8},
        {"bamboo", p.bamboo, waiting(p.bamboo), 0, 7},
        {"shrimp", p.shrimp, waiting(p.shrimp), 0, 7},
        {"crabs", p.crabs, waiting(p.crabs), 0, 8},
        {"stockpots", p.stockpots, waiting(p.stockpots), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.pool, nullptr);
        EXPECT_EQ(c.pool->getParent(), board);
        EXPECT_EQ(c.pool->getLocalZOrder(), c.z);
        EXPECT_EQ(c.waiting, c.expected);
    }
    // 80 tiles wear a body each: the 40 made in advance and 40 more.
    EXPECT_TRUE(p.food->getFreeNodes().empty());
    // The oil at (3, 7) and the exit at (6, 8) come from the layers filled in above, one picture
    // for each.
    EXPECT_EQ(p.food->getLocalZOrder(), 7);
    // The oil cell shows an oil sprite at its centre.
    EXPECT_TRUE(board->inOil({3, 7}));
    ASSERT_EQ(p.oil->getUsedNodes().size(), 1u);
    EXPECT_EQ(p.oil->getUsedNodes().front()->getPosition(), MatchThreeChessBoard::positionForMapLoction({3, 7}));
    EXPECT_TRUE(p.oil->getUsedNodes().front()->isVisible());
    // The pepper exit's marker, half a tile below the cell centre, in the
    // marker layer above the ice.
    ASSERT_TRUE(board->isPepperExit({6, 8}));
    // The marker layer is found by its order of 4, and its sprites are counted over all layers
    // with that order, so a stray second marker would be noticed.
    int markers = 0;
    for (eng::Node* layer : board->getChildren()) {
        if (layer->getLocalZOrder() != 4) continue;
        for (eng::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (!sprite) continue;
            ++markers;
            EXPECT_EQ(sprite->getPosition(), MatchThreeChessBoard::positionForMapLoction({6, 8}) - eng::Vec2(0, 40));
            EXPECT_TRUE(sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("tile_9.png")));
        }
    }
    EXPECT_EQ(markers, 1);
}

// Every skin the tiles ask of the food skeleton is in the package.
TEST_F(BoardViewTest, FoodSkeletonHasEverySkinTheTilesAsk) {
    ASSERT_NE(makeBoard(), nullptr);
    // One tile is turned into each kind in turn, so the checks cover the skins it asks for as well
    // as those it ends up wearing.
    T* tile = board->tileAt(kRed);
    const eng::SkeletonData* data = body(kRed)->getSkeletonData();
    struct Case {
        int type, colour;
    };
    // Five types in six colours and four colourless types make 34 cases.
    std::vector<Case> cases;
    for (int type : {T::Ordinary, T::Horizontal, T::Vertical, T::Square, T::Lightning})
        for (int colour = 1; colour <= 6; ++colour) cases.push_back({type, colour});
    // Colourless tiles, as the map makes them.
    for (int type : {T::SameColor, T::Pepper, T::Tofu, T::Soybean}) cases.push_back({type, 0});
    EXPECT_NE(data->findAnimation("tingzhi"), nullptr);
    for (const Case& c : cases) {
        tile->setTileType(c.type, c.colour);
        // The attachment is looked up again after each change of type, since the change may
        // replace it.
        const std::string& skin = tile->getAttachment(T::TagBody)->skin;
        EXPECT_NE(data->findSkin(skin), nullptr) << "type " << c.type << " skin " << skin;
        // Having the skin in the data is not enough: the body must also be showing it.
        EXPECT_EQ(skinOf(body(kRed)), skin);
    }
}

}  // namespace

namespace {

// Every node of the kinds a board draws, under `root`.
struct DrawnNodes {
    // Counts start at zero and are only added to, so each measurement needs a fresh object.
    int skeletons = 0, sprites = 0, particles = 0;
};
// Walks the whole tree below the root without counting the root itself. Hidden nodes and those
// waiting in pools under the board are counted too, so a zero means that none were made at all.
void countDrawn(const eng::Node* root, DrawnNodes& n) {
    for (const eng::Node* child : root->getChildren()) {
        if (dynamic_cast<const eng::SkeletonAnimation*>(child)) ++n.skeletons;
        if (dynamic_cast<const eng::Sprite*>(child)) ++n.sprites;
        if (dynamic_cast<const eng::ParticleSystemQuad*>(child)) ++n.particles;
        countDrawn(child, n);
    }
}

// What the board decided: each cell's tile type and colour, and the score.
std::string decisions(const MatchThreeChessBoard& b) {
    // Cells go row by row as type/colour, with a dash where there is no tile, and the score comes
    // last. Two boards that played out alike give equal strings.
    std::string s;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const T* t = b.tileAt({x, y});
            s += t ? fmt::format("{}/{} ", t->getTileType(), t->getTileColor()) : "- ";
        }
    return s + std::to_string(b.getRule()->getScore());
}

}  // namespace

// Plays the same move on a drawn and an undrawn board built from the same map. The drawn run is
// the reference: its own counts must be above zero, or the zeros of the other would prove nothing.
TEST_F(BoardViewTest, ABoardThatIsNotDrawnMakesNoViewNodesAndDecidesTheSame) {
    struct Run {
        bool drawn;
        DrawnNodes nodes;
        std::string decided;
        int sounds = 0;
    };
    Run runs[] = {{true, {}, {}}, {false, {}, {}}};
    for (Run& run : runs) {
        // Set before the board is created, since the nodes in question are made while it loads.
        eng::Director::getInstance()->setSceneDrawn(run.drawn);
        ASSERT_NE(makeBoard(), nullptr);
        EXPECT_EQ(board->isShown(), run.drawn);
        // The same-colour tile swept over the colour of its lower neighbour,
        // with the fall and the cascade after it.
        board->elminateSameColorTile(kSameColour, MapLocation{4, 5});
        // Ten seconds for the sweep, the falls and the cascades to end before anything is counted.
        step(600);
        countDrawn(board, run.nodes);
        run.decided = decisions(*board);
        run.sounds = board->events().count(larder::BoardEventKind::PlayEffect);
        // The board leaves the scene before the next run builds its own, so only one is stepped at
        // a time. The pointer is cleared because the board may be gone.
        board->removeFromParent();
        board = nullptr;
    }
    // The setting is put back for whatever follows in this test and after it.
    eng::Director::getInstance()->setSceneDrawn(true);
    const Run& shown = runs[0];
    const Run& hidden = runs[1];
    EXPECT_GT(shown.nodes.skeletons, 0) << "the package's tiles wear skeletons";
    EXPECT_GT(shown.nodes.sprites, 0);
    EXPECT_EQ(hidden.nodes.skeletons, 0);
    EXPECT_EQ(hidden.nodes.sprites, 0);
    EXPECT_EQ(hidden.nodes.particles, 0);
    EXPECT_EQ(hidden.decided, shown.decided);
    EXPECT_EQ(hidden.sounds, shown.sounds) << "the events are the same with or without drawing";
}

// A booster chosen before the level shows its icon above the middle of the
// top row while it acts, and its wrap takes the icon away at the end; an
// undrawn board shows none and acts the same.
TEST_F(BoardViewTest, ABoosterShowsItsIconWhileItActs) {
    for (bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        eng::Director::getInstance()->setSceneDrawn(drawn);
        ASSERT_NE(makeBoard(), nullptr);
        step(600);  // the start sequence is over
        // An icon is recognised by its order, its type and its exact position together, as it has
        // no name to search for. The search is repeated at each call, so it shows the board at
        // that moment.
        auto icons = [&] {
            std::vector<eng::Node*> found;
            for (eng::Node* child : board->getChildren())
                if (child->getLocalZOrder() == larder::BoardBoosters::kIconZ && dynamic_cast<eng::Sprite*>(child) &&
                    child->getPosition() == larder::BoardBoosters::itemPosition())
                    found.push_back(child);
            return found;
        };
        // Nothing may match before the booster starts, or the later counts would include something
        // else.
        ASSERT_TRUE(icons().empty());
        // Read just before the action, so the difference below comes from the booster alone.
        const int steps = board->getSteps();
        board->heroes().boosters().addStepItemAction();
        if (drawn) {
            ASSERT_EQ(icons().size(), 1u);
            EXPECT_TRUE(icons().front()->isVisible());
        } else {
            EXPECT_TRUE(icons().empty());
        }
        // Four seconds, long enough for the steps to land and the icon to be removed.
        step(240);
        // Checked with and without drawing: the gain in steps must not depend on the icon.
        EXPECT_EQ(board->getSteps(), steps + larder::BoardBoosters::kStepsAdded);
        EXPECT_TRUE(icons().empty()) << "the icon goes when the steps have landed";
        board->removeFromParent();
        board = nullptr;
    }
    eng::Director::getInstance()->setSceneDrawn(true);
}

// The element and judge pictures follow the same rule as the tiles': ice,
// walls and judges keep their state on a board that is not drawn, and make
// no sprite or skeleton for it.
TEST_F(BoardViewTest, AnUndrawnBoardKeepsIceWallsAndJudgesWithoutTheirPictures) {
    Layer ice = filled(0);
    ice[2] = "9 10 11 0 0 0 0 0 0";  // ice of levels 1..3 under (0..2, 2)
    extraLayers["ice"] = ice;
    extraXml = element_test::barrierGroup({element_test::vertical(3, 0, 4), element_test::horizontal(5, 6, 2)});
    larder::LevelRecord r = fixtureRecord();
    r.set(29, 3);  // an ice goal
    r.set(42, 2);  // one judge
    struct Run {
        // One run's findings. The first three are about pictures and should differ between the
        // runs, while the walls and ice levels should be equal.
        bool drawn;
        int iceSprites = 0;
        int wallSprites = 0;
        bool judgeSkeleton = false;
        std::string walls;
        int iceLevels = 0;
    };
    Run runs[] = {{true}, {false}};
    for (Run& run : runs) {
        eng::Director::getInstance()->setSceneDrawn(run.drawn);
        ASSERT_NE(makeBoard(r), nullptr) << MatchThreeChessBoard::getLastError();
        ASSERT_NE(board->getIceLayer(), nullptr);
        // The ice layer is counted by itself, so that its sprites can be taken off the board's
        // total below.
        DrawnNodes ices;
        countDrawn(board->getIceLayer(), ices);
        run.iceSprites = ices.sprites;
        // Everything drawn on the board but the tiles, the lattice and the ice.
        DrawnNodes all;
        countDrawn(board, all);
        // This is every sprite on the board outside the ice layer. On the drawn board it includes
        // more than walls, so only the undrawn run's zero is checked.
        run.wallSprites = all.sprites - ices.sprites;
        ASSERT_NE(board->getJudge(0), nullptr);
        run.judgeSkeleton = board->getJudge(0)->getAnimation() != nullptr;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                // The wall value of each cell is appended in row order, so the whole board can be
                // compared as one string.
                run.walls += std::to_string(board->getAroundBarriers({x, y}));
                run.iceLevels += board->getIceLevel({x, y});
            }
        board->removeFromParent();
        board = nullptr;
    }
    eng::Director::getInstance()->setSceneDrawn(true);
    const Run& shown = runs[0];
    const Run& hidden = runs[1];
    EXPECT_EQ(shown.iceSprites, 3) << "one picture per iced cell";
    EXPECT_TRUE(shown.judgeSkeleton);
    EXPECT_EQ(hidden.iceSprites, 0);
    EXPECT_EQ(hidden.wallSprites, 0) << "walls, lattice and tiles make no sprite when not drawn";
    EXPECT_FALSE(hidden.judgeSkeleton);
    // Levels 1, 2 and 3 add up to 6, which shows that the ice was loaded even though no picture
    // was made.
    EXPECT_EQ(hidden.iceLevels, 6);
    EXPECT_EQ(hidden.iceLevels, shown.iceLevels);
    // With no walls the string would be 81 zeros. Ruling that out keeps the comparison below from
    // passing on two boards without any.
    EXPECT_NE(hidden.walls, std::string(81, '0'));
    EXPECT_EQ(hidden.walls, shown.walls);
}
