#include "app/AppInit.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/ArchiveVersion.h"
#include "archive/ExtractResource.h"
#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "engine/core/FileUtils.h"
#include "profile/SaveManager.h"
#include "profile/Statistics.h"
#include "profile/TicketRecoverManager.h"
#include "profile/UserData.h"
#include "util/ConsoleLog.h"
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

namespace {
std::string diskText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

bool shouldExtraResource() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    const std::string archive = writable + kArchiveName;
    const std::string version = writable + kArchiveVersionName;
    if (!eng::FileUtils::isFileExistOnDisk(archive) || !eng::FileUtils::isFileExistOnDisk(version)) return true;
    // The packaged version is found through the search paths, as the
    // archive is not mounted yet. Beside the number, the build's digest
    // tells a rebuilt package of the same number from the one extracted.
    // The extracted one is read from the disk as it is: a relative name
    // would otherwise be looked up under the package folder.
    const ArchiveVersion packaged = ArchiveVersion::parse(files->getStringFromFile(kArchiveVersionName));
    const ArchiveVersion extracted = ArchiveVersion::parse(diskText(version));
    return isExtractedArchiveStale(packaged, extracted);
}

namespace {

// Mounts one archive; with checkWhole every file is read against its digest
// first. why says what was wrong with a refused archive.
bool mountArchive(const std::string& path, bool checkWhole, std::string* why) {
    if (!eng::FileUtils::isFileExistOnDisk(path)) {
        *why = "missing";
        return false;
    }
    if (!MPQFileUtils::initMPQFileUtils(path)) {
        MPQPackage probe;
        *why = probe.open(path, false) ? "it does not open" : "it does not open: " + probe.lastError();
        return false;
    }
    if (checkWhole) {
        const std::string damaged = MPQFileUtils::getInstance()->getPackage()->firstDamagedBlock();
        if (!damaged.empty()) {
            MPQFileUtils::uninstall();
            *why = damaged + " does not match its digest";
            return false;
        }
    }
    return true;
}

}  // namespace

bool MPQFileUtilInit() {
    const std::string writable = eng::FileUtils::getInstance()->getWritablePath();
    std::string package = eng::FileUtils::getInstance()->getPackagePath();
    if (!package.empty() && package.back() != '/') package += '/';
    const std::string copy = writable + kArchiveName;
    const std::string packaged = package.empty() ? std::string() : package + kArchiveName;
    ArchiveCopyNotes& notes = archiveCopyNotes();
    // Mounting replaces the file utilities' instance. Every refusal is
    // gathered into one line, said once, with the archive in use.
    std::vector<std::string> refused;
    std::string inUse;
    auto refuse = [&refused](const std::string& path, const std::string& why) {
        refused.push_back(path + " (" + why + ")");
    };
    std::string why;
    if (!notes.failed) {
        // A copy made in this run is read whole before its first use; a
        // damaged one is copied again from the package, once.
        if (mountArchive(copy, notes.copied, &why)) {
            inUse = copy;
        } else if (why != "missing" || notes.copied) {
            refuse(copy, why);
            std::string copyWhy;
            CProgressData progress;
            if (!packaged.empty() && extractFromPackage(kArchiveName, &progress, &copyWhy) &&
                extractFromPackage(kArchiveVersionName, &progress, &copyWhy)) {
                if (mountArchive(copy, true, &why))
                    inUse = copy + ", copied again from the package";
                else
                    refuse(copy + " copied again", why);
            } else if (!copyWhy.empty()) {
                refuse("a new copy", copyWhy);
            }
        }
    } else {
        refuse(notes.packageRefused ? packaged : "a copy in " + writable, notes.why);
    }
    // The package's own archive, read in place: when the writable folder
    // cannot take a copy, or the copy is refused.
    if (inUse.empty() && !packaged.empty() && !notes.packageRefused && packaged != copy) {
        if (mountArchive(packaged, false, &why))
            inUse = "the package's archive " + packaged;
        else
            refuse(packaged, why);
    }
    // Last, an older copy that is whole is better than none.
    if (inUse.empty() && notes.failed && mountArchive(copy, true, &why)) inUse = "the earlier copy " + copy;
    if (!refused.empty()) {
        std::string line = "resource archive refused: ";
        for (std::size_t i = 0; i < refused.size(); ++i) line += (i ? "; " : "") + refused[i];
        line += inUse.empty() ? "; no archive is in use, files come from the package folder" : "; in use: " + inUse;
        larder::consoleLine(line);
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (const std::string& path : MPQFileUtils::gameSearchPaths()) files->addSearchPath(path);
    return !inUse.empty();
}

}  // namespace larder
