#pragma once
// The ticket clock's texts ("04/59") are written for the digit atlases,
// which draw '/' as a colon. Labels in a plain font show them as clock
// time ("04:59").
#include <algorithm>
#include <string>

namespace larder {

inline std::string clockText(std::string atlasText) {
    std::replace(atlasText.begin(), atlasText.end(), '/', ':');
    return atlasText;
}

}  // namespace larder
