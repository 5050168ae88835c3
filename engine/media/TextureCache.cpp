/*
 * Keeps textures by resolved path and can have them decoded ahead on a worker. preloadImage reads
 * the file, files a shared record in decoding_ and queues a job on it; addImage looks in
 * textures_, then in decoding_, and only then reads and decodes by itself. The job never touches
 * the two maps, only its record, whose mutex guards the results. takeDecoded moves a finished
 * picture from one map to the other.
 */
#include "engine/media/TextureCache.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/core/AsyncTaskPool.h"
#include "engine/core/FileUtils.h"

namespace eng {

namespace {
std::unique_ptr<TextureCache>& slot() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!slot()) slot() = std::make_unique<TextureCache>();
    return slot().get();
}

void TextureCache::destroyInstance() { slot().reset(); }

// Shared by the cache and the worker's job, so either may go first.
struct TextureCache::Decoding {
    // Filled before the job is queued and used by the job alone afterwards, so decoding can read
    // it without the lock.
    Data bytes;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    bool ok = false;
    // Tells a waiter that the results are in place, even if the job was done before the wait
    // began.
    bool finished = false;
    std::mutex mutex;
    std::condition_variable wake;
};

TextureCache::~TextureCache() = default;

std::string TextureCache::keyFor(const std::string& name) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // A name that resolves to no file is its own key, so addImage also finds pictures that
    // addTexture stored under an invented name.
    return full.empty() ? name : full;
}

bool TextureCache::preloadImage(const std::string& name) {
    if (name.empty()) return false;
    const std::string key = keyFor(name);
    // Two names that resolve to the same file share one key, and so one decode.
    if (textures_.count(key) || decoding_.count(key)) return true;
    auto job = std::make_shared<Decoding>();
    if (!FileUtils::getInstance()->getContents(name, &job->bytes)) return false;
    // Has to come before the job is queued, as the worker may start decoding at once.
    Texture2D::prepareDecoders();
    decoding_[key] = job;
    // The job holds the record by value of its shared pointer, so clearing decoding_ meanwhile
    // leaves it valid.
    AsyncTaskPool::getInstance()->enqueue([job] {
        // Decoding goes into locals, so the lock is held only for handing over the results.
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        const bool ok = Texture2D::decodeImage(job->bytes.data(), job->bytes.size(), &pixels, &w, &h);
        // Must run inside the job: the storage it frees belongs to the calling thread.
        Texture2D::releaseThreadState();
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            job->pixels = std::move(pixels);
            job->width = w;
            job->height = h;
            job->ok = ok;
            job->finished = true;
            // The compressed bytes are freed now, since the record may wait long for its addImage;
            // clear() alone would keep the capacity.
            job->bytes.clear();
            job->bytes.shrink_to_fit();
        }
        job->wake.notify_all();
    });
    return true;
}

bool TextureCache::isPreloading(const std::string& name) const { return decoding_.count(keyFor(name)) > 0; }

Texture2D* TextureCache::takeDecoded(const std::string& key) {
    auto it = decoding_.find(key);
    if (it == decoding_.end()) return nullptr;
    std::shared_ptr<Decoding> job = it->second;
    // The entry goes before the outcome is known, so after a failed decode the next addImage reads
    // the file afresh. The local pointer keeps the record alive.
    decoding_.erase(it);
    std::unique_lock<std::mutex> lock(job->mutex);
    job->wake.wait(lock, [&] { return job->finished; });
    if (!job->ok) return nullptr;
    Texture2D* tex = Texture2D::createWithPixels(std::move(job->pixels), job->width, job->height, key);
    if (tex) textures_[key] = tex;
    return tex;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    const std::string key = keyFor(name);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    // Bytes that did not decode on the worker will not decode here either.
    if (decoding_.count(key)) return takeDecoded(key);
    Data bytes;
    if (!fu->getContents(name, &bytes)) return nullptr;
    Texture2D* tex = Texture2D::createWithImageData(bytes, key);
    if (!tex) return nullptr;
    textures_[key] = tex;
    return tex;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!key.empty() && texture) textures_[key] = texture;
}

// Tries the name as given first, for keys set by addTexture, then the resolved path. It does not
// look in decoding_, so a preloaded picture is null here until addImage has taken it.
Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        const std::string full = FileUtils::getInstance()->fullPathForFilename(name);
        it = textures_.find(full);
    }
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The scan goes on after a match because one texture may be stored under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name)) return;
    textures_.erase(FileUtils::getInstance()->fullPathForFilename(name));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the map's own reference. A texture stored under two keys has at least
        // two and stays.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    decoding_.clear();  // the worker finishes into state nobody takes
}

}  // namespace eng
