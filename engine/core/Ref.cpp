/*
 * Counts references on objects and deletes an object when its count reaches zero. autorelease()
 * defers one release to the calling thread's own pool.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/core/AutoreleasePool.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    thread_local AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::clear() {
    // Releasing may autorelease more objects; drain until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Swapping leaves objects_ empty, so objects autoreleased during these releases collect
        // there for the next round without disturbing this loop.
        batch.swap(objects_);
        for (Ref* obj : batch) obj->release();
    }
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace eng
