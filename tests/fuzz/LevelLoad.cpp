// Level maps as the board reads them: any bytes give a board (holes where
// the map says nothing) whose fall, refill and cascade logic stays inside
// the grid.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/MatchThreeChessBoard.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"

namespace {

// Serves one in-memory document under every name.
class OneFile : public eng::FileUtils {
public:
    std::string bytes;
    std::string fullPathForFilename(const std::string& name) const override { return name; }
    bool isFileExist(const std::string&) const override { return true; }
    bool getContents(const std::string&, eng::Data* out) const override {
        out->assign(bytes.begin(), bytes.end());
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto files = std::make_unique<OneFile>();
    files->bytes.assign(reinterpret_cast<const char*>(data), size);
    eng::FileUtils::setInstance(std::move(files));
    larder::LevelRecord record;
    for (int c = 1; c <= 3; ++c) record.set(c, 1);
    record.set(larder::LevelRecord::kStepColumn, 10);
    record.mapFile = "level.tmx";
    larder::MatchThreeChessBoard* board = larder::MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record, 1);
    if (!board) std::abort();  // a valid record always gives a board
    larder::MatchThreeChessBoard::PathMap paths;
    board->eliminateNonSpecialTiles(board->getAllTileLocations(), false);
    board->getFallDownAndFillPaths(paths);
    for (const auto& [tile, p] : paths)
        for (const larder::MapLocation& l : p.path)
            if (l.x < 0 || l.x > 8 || l.y < -1 || l.y > 9) std::abort();
    eng::AutoreleasePool::current().clear();
    eng::FileUtils::setInstance(nullptr);
    return 0;
}
