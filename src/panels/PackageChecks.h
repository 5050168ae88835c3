#pragma once
// Checks of the build's payment channel that screens ask before offering
// something.
#include <string>

namespace larder {

// The China Net build: it ships a file named "dx" among its resources (in
// the package or the archive, wherever the search paths reach). The cover
// then offers its statement button.
bool isChinaNet();
// A metadata value of the host application ("payType" names the channel).
std::string getMeta(const std::string& key);
// The "yi_dong" pay code of a goods (pay table column 3), "" when none.
std::string getPayCode(int goodsId);
bool isYidongPackage();
bool isOPPOPackage();
// The host's package checks: on the "yi_dong" channel per goods (its pay
// code), otherwise one answer for all (white) or always open.
bool isWhitePackage(int goodsId);
bool canOpenGiftBag(int goodsId);

}  // namespace larder
