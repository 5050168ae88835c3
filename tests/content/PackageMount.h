#pragma once
// Mounts the package the content build wrote, with the game's search paths,
// tables and texts, as start-up does; the content tests read through it.
#include <string>

#include "archive/MPQFileUtils.h"
#include "data/DBCManage.h"
#include "data/GameText.h"
#include "engine/core/FileUtils.h"

using namespace larder;

inline bool mountBuiltPackage() {
    const std::string package = std::string(LARDER_BINARY_DIR) + "/package/";
    eng::FileUtils::getInstance()->setPackagePath(package);
    const bool mounted = MPQFileUtils::initMPQFileUtils(package + "data.mpq");
    for (const std::string& p : MPQFileUtils::gameSearchPaths()) eng::FileUtils::getInstance()->addSearchPath(p);
    DBCManage::getInstance()->openAllDBC("all.dbc");
    initGameText("text.dbc");
    return mounted;
}

inline void unmountBuiltPackage() {
    DBCManage::release();
    MPQFileUtils::uninstall();
    eng::FileUtils::setInstance(nullptr);
}
