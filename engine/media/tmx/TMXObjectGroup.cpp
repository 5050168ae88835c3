/*
 * Looks up an object of a group by name with a linear scan, returning a copy.
 */
#include "engine/media/tmx/TMXObjectGroup.h"

namespace eng {

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const Value& v : objects_) {
        const ValueMap& obj = v.asValueMap();
        if (valueAt(obj, "name").asString() == name) return obj;
    }
    return {};
}

}  // namespace eng
