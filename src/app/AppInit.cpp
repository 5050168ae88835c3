#include "app/AppInit.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "archive/ArchiveVersion.h"
#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/FileUtils.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"
#include "util/GameUtils.h"

namespace larder {

namespace {
bool& initialised() {
    static bool done = false;
    return done;
}
double& lastDuration() {
    static double ms = 0;
    return ms;
}
}  // namespace

double appInitMilliseconds() { return lastDuration(); }

bool isAppInitDone() { return initialised(); }
void resetAppInit() { initialised() = false; }

void appInit() {
    if (initialised()) return;
    initialised() = true;
    const auto began = std::chrono::steady_clock::now();
    larder::SaveManager::getInstance()->init();
    MPQFileUtilInit();
    DBCManage::getInstance()->initial(kTableCatalogue);
    initGameText(kTextTable);
    larder::TicketRecoverManager::getInstance()->start();
    GameData* play = GameData::getInstance();
    play->currentLevelId = larder::UserData::getInstance()->getNewestLevelId(false);
    play->spMode = false;
    larder::Statistics::getInstance()->init();
    ::srand48(static_cast<long>(larder::currentTime()));
    lastDuration() = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

bool shouldExtraResource() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    const std::string archive = writable + kArchiveName;
    const std::string version = writable + kArchiveVersionName;
    if (!eng::FileUtils::isFileExistOnDisk(archive) || !eng::FileUtils::isFileExistOnDisk(version)) return true;
    // The packaged version is found through the search paths, as the
    // archive is not mounted yet. Beside the number, the build's digest
    // tells a rebuilt package of the same number from the one extracted.
    const ArchiveVersion packaged = ArchiveVersion::parse(files->getStringFromFile(kArchiveVersionName));
    const ArchiveVersion extracted = ArchiveVersion::parse(files->getStringFromFile(version));
    return isExtractedArchiveStale(packaged, extracted);
}

bool MPQFileUtilInit() {
    const std::string writable = eng::FileUtils::getInstance()->getWritablePath();
    std::string package = eng::FileUtils::getInstance()->getPackagePath();
    // Mounting replaces the file utilities' instance.
    bool mounted = MPQFileUtils::initMPQFileUtils(writable + kArchiveName);
    if (!package.empty() && package.back() != '/') package += '/';
    if (!mounted && !package.empty()) mounted = MPQFileUtils::initMPQFileUtils(package + kArchiveName);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (const std::string& path : MPQFileUtils::gameSearchPaths()) files->addSearchPath(path);
    return mounted;
}

}  // namespace larder
