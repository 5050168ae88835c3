#pragma once
// An object group of a tile map. Each object is a value map with "name",
// "type", "id", "x", "y", "width", "height", "gid" when it is a tile object,
// "polylinePoints" / "points" (vectors of {x, y}) for polylines / polygons,
// and every custom property under its own name. Positions are in map pixels
// with y measured bottom-up: y = map pixel height - file y - height, so a
// tile object (anchored at its bottom-left in the file) reports the bottom
// edge of the cell below it, which is the row rule the game is written for.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {

class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create() { return createAndInit<TMXObjectGroup>(); }
    bool init() { return true; }

    const std::string& getGroupName() const { return name_; }
    void setGroupName(const std::string& name) { name_ = name; }
    const ValueVector& getObjects() const { return objects_; }
    ValueVector& getObjects() { return objects_; }
    // The first object with that name, or an empty map.
    ValueMap getObject(const std::string& name) const;
    const ValueMap& getProperties() const { return properties_; }
    ValueMap& getProperties() { return properties_; }
    Value getProperty(const std::string& name) const { return valueAt(properties_, name); }

private:
    std::string name_;
    ValueVector objects_;
    ValueMap properties_;
};

}  // namespace eng
