#include "panels/PackageChecks.h"

#include "engine/core/FileUtils.h"

namespace larder {

bool isChinaNet() { return eng::FileUtils::getInstance()->isFileExist("dx"); }

}  // namespace larder
