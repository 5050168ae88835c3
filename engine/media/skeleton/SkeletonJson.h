#pragma once
// Reads skeleton data from the JSON that the animation editor exports
// (4.x layout; the older names for rotation and colour keys are read too).
// Region attachments are looked up in the atlas given. Anything the file
// names that does not exist (a parent bone, a slot's bone, a region, a
// timeline's bone or slot, an attachment, an event) refuses the whole file
// with a message, so a skeleton never points at something missing.
// Constraints, meshes, paths, clipping, draw-order and deform keys are skipped.
#include <string>

#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonData.h"

namespace eng {

class SkeletonJson {
public:
    explicit SkeletonJson(Atlas* atlas) : atlas_(atlas) {}

    // Lengths and positions are multiplied by this as they are read.
    void setScale(float scale) { scale_ = scale; }
    float getScale() const { return scale_; }

    // New (autoreleased) data, or null with getError() saying why.
    SkeletonData* readSkeletonData(const std::string& json);
    // Reads the file through the file utilities.
    SkeletonData* readSkeletonDataFile(const std::string& path);
    const std::string& getError() const { return error_; }

private:
    RefPtr<Atlas> atlas_;
    float scale_ = 1;
    std::string error_;
};

}  // namespace eng
