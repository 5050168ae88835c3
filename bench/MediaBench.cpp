// Drawing a board's worth of tiles from one sheet, and reading a sheet's
// description: the two media costs that grow with the board and the content.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/SpriteSheetReader.h"

namespace {

// Four bytes a pixel, all 255, make a plain white sheet of 512 x 512. The pixels are moved into
// the call, which spares a copy of the megabyte.
eng::Texture2D* sheetTexture() {
    std::vector<std::uint8_t> px(512 * 512 * 4, 255);
    return eng::Texture2D::createWithPixels(std::move(px), 512, 512);
}

// 9 x 9 tiles of 80 x 80, each turned and scaled a little, in one batch.
void BM_BatchBoard(benchmark::State& state) {
    // The batch is built once, outside the timing; the loop measures only the visit that turns it
    // into draw commands.
    eng::RefPtr<eng::SpriteBatchNode> batch = eng::SpriteBatchNode::createWithTexture(sheetTexture());
    for (int i = 0; i < 81; ++i) {
        // Six source tiles are used in turn, which keeps the rectangles inside the sheet: the last
        // begins at 400 and ends at 480 of 512.
        eng::Sprite* s = batch->createSprite(eng::Rect(static_cast<float>((i % 6) * 80), 0, 80, 80), i % 2 == 0);
        s->setPosition(static_cast<float>(40 + 80 * (i % 9)), static_cast<float>(40 + 80 * (i / 9)));
        s->setRotation(static_cast<float>(i % 7));
        s->setScale(0.95f);
        batch->addChild(s);
    }
    eng::Renderer renderer;
    for (auto _ : state) {
        // Without this the commands of earlier passes would pile up and the list would grow with
        // the number of iterations.
        renderer.clear();
        batch->visit(renderer, eng::AffineTransform::IDENTITY);
        benchmark::DoNotOptimize(renderer.commands().data());
    }
    state.SetItemsProcessed(state.iterations() * 81);
    // The batch lets go of its reference first, then the pool is emptied, and the director is
    // reset last, so the next benchmark starts without these objects.
    batch.reset();
    eng::AutoreleasePool::current().clear();
    eng::Director::reset();
}
BENCHMARK(BM_BatchBoard);

// A sheet of n frames in the packer's format 2.
std::string sheetText(int n) {
    // Joined without fmt, so its braces, if it had any, would be plain; in the format string below
    // a doubled brace prints one. Frame 7 gives {{84,84},{80,80}}.
    std::string s = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < n; ++i) {
        // Tiles of 80 sit 84 apart, six to a row. With 400 frames the rows pass 4000, so y wraps:
        // frame 399 is in row 66, at 5544, and is written as 1544.
        const int x = (i % 6) * 84, y = (i / 6) * 84;
        s += fmt::format(
            "<key>tile_{}.png</key><dict><key>frame</key><string>{{{{{},{}}},{{80,80}}}}</string>"
            "<key>offset</key><string>{{0,0}}</string><key>rotated</key><false/>"
            "<key>sourceColorRect</key><string>{{{{0,0}},{{80,80}}}}</string>"
            "<key>sourceSize</key><string>{{80,80}}</string></dict>",
            i, x, y % 4000);
    }
    s += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
         "<key>textureFileName</key><string>tiles.png</string></dict></dict></plist>";
    return s;
}

// The text is made once, and the sheet and the error string anew in each pass, so no pass reads
// into a sheet that is already filled. Items are frames, so the rates for 40 and 400 can be
// compared.
void BM_ReadSheet(benchmark::State& state) {
    const std::string text = sheetText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        eng::SpriteSheet sheet;
        std::string error;
        const bool ok = eng::readSpriteSheet(text, &sheet, &error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadSheet)->Arg(40)->Arg(400);

}  // namespace
