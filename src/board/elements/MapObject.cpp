/*
 * Converts a map object's pixel position and gid into a board cell and a local tile id.
 */
#include "board/elements/MapObject.h"

#include <cmath>
#include <cstdlib>

#include "engine/media/tmx/TMXMapInfo.h"

namespace larder {

namespace {
int cellOf(double v) {
    // Checked before the cast, since converting a double that int cannot hold is undefined.
    if (!std::isfinite(v) || v > 1e6 || v < -1e6) return -1000000;
    return static_cast<int>(std::trunc(v));
}
int intOf(const eng::Value& v) {
    if (v.isNull()) return 0;
    if (v.getType() == eng::Value::Type::String) return std::atoi(v.asString().c_str());
    return v.asInt();
}
}  // namespace

MapObject MapObject::read(const eng::TMXMapInfo& info, const eng::ValueMap& object, int firstGid) {
    MapObject o;
    o.localId = intOf(eng::valueAt(object, "gid")) - firstGid;
    o.name = eng::valueAt(object, "name").asString();
    const double tw = info.getTileSize().width, th = info.getTileSize().height;
    const double x = eng::valueAt(object, "x").asFloat(), y = eng::valueAt(object, "y").asFloat();
    o.cell.x = tw > 0 ? cellOf(x / tw) : -1000000;
    // Turns the upward y into a row from the top: with 9 rows, y / th = 7 gives row 0 and -1 gives
    // row 8.
    o.cell.y = th > 0 ? cellOf(info.getMapSize().height - (y / th + 2)) : -1000000;
    return o;
}

}  // namespace larder
