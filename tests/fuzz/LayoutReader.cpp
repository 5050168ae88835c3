// Layout documents: any bytes must build a tree or be refused with a reason,
// and a timeline read from them must play over the tree without harm.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/media/layout/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using eng::ui::LayoutReader;
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::Size other(123, 456);
    eng::Node* root = LayoutReader::createNodeFromText(text, size % 2 ? &other : nullptr);
    if (!root && LayoutReader::getLastError().empty()) std::abort();
    if (eng::ui::ActionTimeline* t = LayoutReader::createTimelineFromText(text)) {
        if (root) {
            root->runAction(t);
            t->gotoFrameAndPlay(0, t->getDuration(), true);
            for (int i = 0; i < 3; ++i) t->step(0.5f);
        }
    } else if (LayoutReader::getLastError().empty()) {
        std::abort();
    }
    if (root) {
        eng::Node* copy = root->clone();
        (void)copy;
    }
    eng::AutoreleasePool::current().clear();
    eng::Director::reset();
    return 0;
}
