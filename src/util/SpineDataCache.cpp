/*
 * Keeps loaded atlases and skeleton data so that animations with the same skeleton and scale share
 * one copy. A request looks up the skeleton by JSON path and scale; on a miss it gets the atlas,
 * itself cached by path, and parses the file against it. Failed loads store a message in
 * lastError_ and are not cached, so the next request tries again. Each thread has its own
 * instance, so what one thread loads or clears does not affect another's cache.
 */
#include "util/SpineDataCache.h"

#include <functional>
#include <memory>

#include "engine/media/skeleton/SkeletonJson.h"

namespace larder {

namespace {
// One cache per thread: the data's reference counts are not atomic, and
// games played side by side (the bot's jobs) each run on their own thread
// with their own director.
std::unique_ptr<SpineDataCache>& instanceSlot() {
    thread_local std::unique_ptr<SpineDataCache> instance;
    return instance;
}
}  // namespace

SpineDataCache* SpineDataCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new SpineDataCache());
    return slot.get();
}

// Drops only the calling thread's cache; pointers from an earlier getInstance() on this thread are
// then dangling, and the next call builds an empty one.
void SpineDataCache::destroyInstance() { instanceSlot().reset(); }

SpineDataCache::SpineDataCache() {
    // With load factor 1, reserving 10 lets each map take ten entries before it rehashes.
    skeletons_.max_load_factor(1.0f);
    skeletons_.reserve(10);
    atlases_.max_load_factor(1.0f);
    atlases_.reserve(10);
}

// Mixes the scale into the path's hash, because the same skeleton at two scales makes two separate
// entries.
std::size_t SpineDataCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>()(k.path);
    return h ^ (std::hash<float>()(k.scale) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// "hero.skel" becomes "hero.json"; other paths, and a bare ".skel", come back unchanged. Lookups,
// loads and clearing all go through here, so both spellings reach the same entry.
std::string SpineDataCache::jsonPathFor(const std::string& skeletonPath) {
    static const std::string kBinary = ".skel";
    if (skeletonPath.size() > kBinary.size() &&
        skeletonPath.compare(skeletonPath.size() - kBinary.size(), kBinary.size(), kBinary) == 0)
        return skeletonPath.substr(0, skeletonPath.size() - kBinary.size()) + ".json";
    return skeletonPath;
}

eng::Atlas* SpineDataCache::getAtlas(const std::string& atlasPath) {
    if (auto it = atlases_.find(atlasPath); it != atlases_.end()) return it->second.get();
    std::string error;
    eng::Atlas* atlas = eng::Atlas::createWithFile(atlasPath, &error);
    if (!atlas) {
        // A later success does not reset this, so the message is only meaningful right after a
        // null result.
        lastError_ = error;
        return nullptr;
    }
    atlases_.emplace(atlasPath, atlas);
    return atlas;
}

eng::SkeletonData* SpineDataCache::getSkeletonDataWithJson(const std::string& skeletonPath,
                                                           const std::string& atlasPath, float scale) {
    // The atlas path is not part of the key: once a skeleton is cached at this scale, it is
    // returned whichever atlas is named.
    Key key{jsonPathFor(skeletonPath), scale};
    if (auto it = skeletons_.find(key); it != skeletons_.end()) return it->second.get();
    eng::Atlas* atlas = getAtlas(atlasPath);
    if (!atlas) return nullptr;
    eng::SkeletonJson reader(atlas);
    reader.setScale(scale);
    eng::SkeletonData* data = reader.readSkeletonDataFile(key.path);
    if (!data) {
        lastError_ = reader.getError();
        return nullptr;
    }
    // The key is moved only here, as the reader still needed key.path above.
    skeletons_.emplace(std::move(key), data);
    return data;
}

// Reads the JSON file as well, so both functions share their cache entries.
eng::SkeletonData* SpineDataCache::getSkeletonDataWithBinary(const std::string& skeletonPath,
                                                             const std::string& atlasPath, float scale) {
    return getSkeletonDataWithJson(skeletonPath, atlasPath, scale);
}

eng::SkeletonAnimation* SpineDataCache::createAnimationWithJson(const std::string& skeletonPath,
                                                                const std::string& atlasPath, float scale) {
    eng::SkeletonData* data = getSkeletonDataWithJson(skeletonPath, atlasPath, scale);
    return data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
}

eng::SkeletonAnimation* SpineDataCache::createAnimationWithBinary(const std::string& skeletonPath,
                                                                  const std::string& atlasPath, float scale) {
    return createAnimationWithJson(skeletonPath, atlasPath, scale);
}

// Only looks, without loading anything on a miss.
bool SpineDataCache::hasSkeleton(const std::string& skeletonPath, float scale) const {
    return skeletons_.count(Key{jsonPathFor(skeletonPath), scale}) > 0;
}

void SpineDataCache::clear() {
    // Skeletons go first because their data refers to the atlases.
    skeletons_.clear();
    atlases_.clear();
}

// Removes the skeleton at every scale, then its atlas if no remaining skeleton uses it. The order
// matters: the entries being removed would otherwise count as users and keep the atlas cached.
void SpineDataCache::clear(const std::string& skeletonPath, const std::string& atlasPath) {
    std::string path = jsonPathFor(skeletonPath);
    std::erase_if(skeletons_, [&](const auto& entry) { return entry.first.path == path; });
    auto it = atlases_.find(atlasPath);
    if (it == atlases_.end()) return;
    for (const auto& [key, data] : skeletons_)
        if (data->atlas == it->second) return;  // still in use by another cached skeleton
    atlases_.erase(it);
}

}  // namespace larder
