#pragma once
// Parsed skeletons and atlases kept for the whole run, so that a skeleton
// shown many times is read once per scale and an atlas once per path.
// Entries are reference counted: the cache holds one reference and every
// animation node made from an entry holds another, so dropping an entry
// never frees data a node still shows. A file that cannot be read is not
// remembered; the next request tries again.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/media/skeleton/Atlas.h"
#include "engine/media/skeleton/SkeletonAnimation.h"
#include "engine/media/skeleton/SkeletonData.h"

namespace larder {

class SpineDataCache {
public:
    // This thread's cache (each thread that shows skeletons has its own).
    static SpineDataCache* getInstance();
    // Drops this thread's instance; the next getInstance() starts empty (tests).
    static void destroyInstance();

    // The cached atlas, read on first use; null when it cannot be read.
    eng::Atlas* getAtlas(const std::string& atlasPath);
    // Cached skeleton data for a file at a scale; null when the skeleton or
    // its atlas cannot be read (getLastError() says why).
    eng::SkeletonData* getSkeletonDataWithJson(const std::string& skeletonPath, const std::string& atlasPath,
                                               float scale);
    // Skeletons ship as JSON: a binary name (".skel") reads the JSON file of
    // the same base name beside it.
    eng::SkeletonData* getSkeletonDataWithBinary(const std::string& skeletonPath, const std::string& atlasPath,
                                                 float scale);
    // A new animation node on the cached data; null when the data cannot be read.
    eng::SkeletonAnimation* createAnimationWithJson(const std::string& skeletonPath, const std::string& atlasPath,
                                                    float scale);
    eng::SkeletonAnimation* createAnimationWithBinary(const std::string& skeletonPath, const std::string& atlasPath,
                                                      float scale);

    // Forgets every entry.
    void clear();
    // Forgets the entries of a skeleton file at every scale, and the atlas
    // unless another cached skeleton still uses it.
    void clear(const std::string& skeletonPath, const std::string& atlasPath);

    std::size_t skeletonCount() const { return skeletons_.size(); }
    std::size_t atlasCount() const { return atlases_.size(); }
    bool hasSkeleton(const std::string& skeletonPath, float scale) const;
    bool hasAtlas(const std::string& atlasPath) const { return atlases_.count(atlasPath) > 0; }
    const std::string& getLastError() const { return lastError_; }

    // The JSON file a skeleton name reads.
    static std::string jsonPathFor(const std::string& skeletonPath);

private:
    SpineDataCache();

    // Path and scale kept apart: joining them as text made "a1" at 1 and "a" at 11 one entry.
    struct Key {
        std::string path;
        float scale;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    std::unordered_map<Key, eng::RefPtr<eng::SkeletonData>, KeyHash> skeletons_;
    std::unordered_map<std::string, eng::RefPtr<eng::Atlas>> atlases_;
    std::string lastError_;
};

}  // namespace larder
