/*
 * Answers questions about the payment channel by asking the host for its metadata on each call.
 * The goods id counts on the "yi_dong" channel alone, where its pay code goes to the host.
 */
#include "panels/PackageChecks.h"

#include "engine/core/FileUtils.h"
#include "hostapi/HostCalls.h"
#include "panels/PayTable.h"
#include "panels/Payment.h"

namespace larder {

bool isChinaNet() { return eng::FileUtils::getInstance()->isFileExist("dx"); }

std::string getMeta(const std::string& key) { return host::getMeta(key); }

std::string getPayCode(int goodsId) {
    const auto g = PayTable::find(goodsId);
    // Goods missing from the table and goods with an empty code both give "".
    return g ? g->yidongCode : std::string();
}

bool isYidongPackage() { return getMeta(Payment::kPayTypeKey) == "yi_dong"; }
bool isOPPOPackage() { return getMeta(Payment::kPayTypeKey) == "oppo"; }

bool isWhitePackage(int goodsId) {
    if (isYidongPackage()) return host::isWhitePackage(getPayCode(goodsId));
    return host::isWhitePackage();
}

bool canOpenGiftBag(int goodsId) {
    if (isYidongPackage()) return host::isOpenPackage(getPayCode(goodsId));
    return true;
}

}  // namespace larder
