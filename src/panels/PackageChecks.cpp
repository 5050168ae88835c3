#include "panels/PackageChecks.h"

#include "engine/core/FileUtils.h"

bool isChinaNet() { return eng::FileUtils::getInstance()->isFileExist("dx"); }
