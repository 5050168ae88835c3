// Level maps as the board reads them: any bytes give a board (holes where
// the map says nothing) or a refusal that says why, and a board's fall, refill and cascade logic stays inside
// the grid.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/MatchThreeChessBoard.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"

namespace {

// Serves one in-memory document as the level's map and nothing else: the
// pictures and skeletons the board asks for are missing (as on a package
// without art), so each run goes into the map reader rather than into
// decoding the same bytes as pictures.
constexpr const char* kMapName = "level.tmx";
class OneFile : public eng::FileUtils {
public:
    std::string bytes;
    std::string fullPathForFilename(const std::string& name) const override { return name; }
    bool isFileExist(const std::string& name) const override { return name == kMapName; }
    bool getContents(const std::string& name, eng::Data* out) const override {
        out->clear();
        if (name != kMapName) return false;
        out->assign(bytes.begin(), bytes.end());
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One file utilities for the whole run: only the bytes change.
    static OneFile* files = [] {
        auto owned = std::make_unique<OneFile>();
        OneFile* raw = owned.get();
        eng::FileUtils::setInstance(std::move(owned));
        return raw;
    }();
    files->bytes.assign(reinterpret_cast<const char*>(data), size);
    larder::LevelRecord record;
    for (int c = 1; c <= 3; ++c) record.set(c, 1);
    record.set(larder::LevelRecord::kStepColumn, 10);
    record.mapFile = kMapName;
    larder::MatchThreeChessBoard* board = larder::MatchThreeChessBoard::create(nullptr, nullptr, nullptr, record, 1);
    // A valid record gives a board, unless the map's belts or portals could
    // not play (a belt losing tiles, a portal refilling for ever): then the
    // board is refused, and says why.
    if (!board) {
        if (larder::MatchThreeChessBoard::getLastError().find("refused") == std::string::npos) std::abort();
        eng::AutoreleasePool::current().clear();
        return 0;
    }
    larder::MatchThreeChessBoard::PathMap paths;
    board->eliminateNonSpecialTiles(board->getAllTileLocations(), false);
    board->getFallDownAndFillPaths(paths);
    for (const auto& [tile, p] : paths)
        for (const larder::MapLocation& l : p.path)
            if (l.x < 0 || l.x > 8 || l.y < -1 || l.y > 9) std::abort();
    eng::AutoreleasePool::current().clear();
    return 0;
}
