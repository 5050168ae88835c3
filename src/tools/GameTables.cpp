/*
 * Opens and closes the process-wide tables, texts and file lookup that a tool needs before it can
 * build a level. openGameData() decides between an archive and a stage folder, sets the search
 * paths, and only then loads the tables through them. levelRecordFromGameData() reads from the
 * tables left open, so it has to come after a successful open and before closeGameData().
 */
#include "tools/GameTables.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "app/AppInit.h"
#include "archive/MPQFileUtils.h"
#include "board/MatchThreeChessBoard.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/FileUtils.h"
#include "tools/StageFiles.h"

namespace larder {

namespace {
constexpr int kStepAwardTable = 8;

// An absent table and an empty one count the same.
bool hasRows(int table) {
    const DBC* t = DBCManage::getInstance()->getDataBase(table);
    return t && t->getRowCount() > 0;
}
}  // namespace

// Goes up two steps from the running program: /x/bin/tool gives /x/content-stage. If the link
// cannot be read, the answer is relative to the working folder.
std::string defaultGameDataDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "content-stage";
    return (self.parent_path().parent_path() / "content-stage").string();
}

bool openGameData(const std::string& dir, const std::string& levelDir, std::string* error) {
    // Whatever was open before is dropped first, so a second call does not mix two sets of tables.
    closeGameData();
    std::error_code ec;
    const std::string root = std::filesystem::absolute(dir, ec).string() + "/";
    const bool archive = std::filesystem::exists(root + kArchiveName, ec);
    if (!archive && !std::filesystem::exists(root + "data/" + kTableCatalogue, ec)) {
        if (error)
            *error = fmt::format("{}: neither a package ({}) nor a content stage (data/{}); build the content first",
                                 dir, kArchiveName, kTableCatalogue);
        return false;
    }
    // A stage is read from the disk: its misses are kept (StageFiles); an
    // archive knows its names without the disk.
    if (!archive) StageFiles::install();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::vector<std::string> paths;
    if (!levelDir.empty()) {
        // The level folder becomes the root, and the empty path, first in the list, looks there
        // before the stage or archive paths that are added behind it.
        files->setDefaultResourceRootPath(std::filesystem::absolute(levelDir, ec).string() + "/");
        paths.push_back("");
    } else {
        files->setDefaultResourceRootPath(root);
    }
    if (archive) {
        files->setSearchPaths(paths);
        if (!MPQFileUtils::initMPQFileUtils(root + kArchiveName)) {
            if (error) *error = fmt::format("{}{}: the archive does not open", root, kArchiveName);
            return false;
        }
        // Asked for again after mounting, so the paths go to the instance now in use rather than
        // to a pointer taken before.
        files = eng::FileUtils::getInstance();
        files->setPackagePath(root);
        for (const std::string& p : MPQFileUtils::gameSearchPaths()) files->addSearchPath(p);
    } else {
        for (const char* sub : {"data", "level"}) paths.push_back(root + sub);
        files->setSearchPaths(paths);
    }
    // The catalogue is named without a folder, so the search paths must be set by now.
    DBCManage::getInstance()->openAllDBC(kTableCatalogue);
    initGameText(kTextTable);
    // Missing tables do not stop the opening itself, so the ones a game depends on are checked
    // here, and a failure closes everything again.
    if (!hasRows(GameData::kLevelTable) || !hasRows(MatchThreeChessBoard::kCombineTable) ||
        !hasRows(kStepAwardTable)) {
        if (error)
            *error = fmt::format("{}: the level, combination or step award table is missing or empty", dir);
        closeGameData();
        return false;
    }
    return true;
}

void closeGameData() {
    DBCManage::release();
    MPQFileUtils::uninstall();
}

bool levelRecordFromGameData(int realLevelId, LevelRecord& out, std::string* error) {
    const DBC* table = DBCManage::getInstance()->getDataBase(GameData::kLevelTable);
    if (!table) {
        if (error) *error = "no level table open";
        return false;
    }
    return LevelRecord::fromTable(*table, realLevelId, out, error);
}

}  // namespace larder
