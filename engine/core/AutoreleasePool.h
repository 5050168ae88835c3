#pragma once
// The pool that takes autoreleased references. There is one per thread that
// makes engine objects (the main thread); `clear()` releases what it holds.
#include <vector>

namespace eng {
class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* obj) { objects_.push_back(obj); }
    void clear();
    bool contains(const Ref* obj) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};
}  // namespace eng
