#pragma once
// Builds node trees from layout documents, our own JSON format.
//
// Names. Code asks for the names the screens were designed under
// ("BaseLayer.csb"). A name ending in ".csb" resolves to the document of
// the same path ending in ".json" ("ui/BaseLayer.csb" -> "ui/BaseLayer.json"),
// looked up through FileUtils' search paths; any other name is used as it
// stands. Documents are parsed once and kept; every createNode builds a
// fresh tree.
//
// Document:
//   { "version": 1, "size": [w, h], "root": NODE, "timeline": TIMELINE }
// NODE (every key optional; "type" defaults to "Node"):
//   "type": "Node" | "Sprite" | "ImageView" | "Button" | "CheckBox" |
//           "LoadingBar" | "Text" | "TextAtlas" | "TextBMFont" | "Panel" |
//           "ScrollView" | "ListView" | "Particle" | "ProjectNode"
//   "name", "tag", "position": [x, y], "anchor": [x, y], "size": [w, h],
//   "scale": s | [sx, sy], "rotation", "visible", "opacity" (0..255),
//   "color": [r, g, b], "zOrder", "cascadeOpacity", "cascadeColor",
//   "layout": { "percentPosition": [px, py], "percentSize": [pw, ph],
//               "left", "right", "top", "bottom" (margins to the parent's
//               edges), "stretch": [w?, h?] (fill between the margins) },
//   widgets: "touchEnabled", "swallowTouches", "enabled", "bright",
//   "children": [NODE, ...].
// IMAGE is "file.png" (a picture file) or {"file": ...} or {"frame": ...}
// (a frame of the sprite-frame cache).
//   Sprite / ImageView: "image": IMAGE, "scale9", "capInsets": [x, y, w, h]
//   Button: "normal", "pressed", "disabled": IMAGE, "title", "titleFont",
//           "titleSize", "titleColor", "zoomOnPress", "scale9", "capInsets"
//   CheckBox: "background", "backgroundSelected", "cross",
//             "backgroundDisabled", "crossDisabled": IMAGE, "selected"
//   LoadingBar: "image": IMAGE, "percent", "direction": "left" | "right"
//   Text: "text", "font", "fontSize", "textColor": [r, g, b(, a)],
//         "hAlign": "left"|"center"|"right", "vAlign": "top"|"center"|"bottom",
//         "adaptSize" (true: the text's own size; false: "size")
//   TextAtlas: "text", "charMap", "itemWidth", "itemHeight", "startChar"
//   TextBMFont: "text", "fnt"
//   Panel: "clipping", "backgroundColor": [r, g, b], "backgroundOpacity",
//          "backgroundImage": IMAGE, "backgroundScale9", "capInsets"
//   ScrollView: Panel keys (clipping on by default), "direction":
//          "vertical"|"horizontal"|"both"|"none", "innerSize", "bounce",
//          "scrollBar"; its children go into the inner container
//   ListView: ScrollView keys, "itemsMargin", "gravity": "left"|"right"|
//          "center"|"top"|"bottom"; widget children become its items
//   Particle: "file" (a particle plist)
//   ProjectNode: "file" (another layout by name, resolved as above, placed
//          here as a subtree; this node's keys override its root's)
// TIMELINE: { "fps": 60, "duration": frames,
//   "animations": [ {"name", "start", "end"} ],
//   "tracks": [ {"node": "path/of/names", "property": "position" | "scale" |
//                "rotation" | "opacity" | "visible" | "color",
//                "frames": [ {"frame": n, "value": v | [x, y] | [r, g, b],
//                             "ease": "linear" | "step" | "sineIn" | ...} ]} ] }
//
// A document that is not JSON, or whose keys have the wrong kind of value,
// nests deeper than kMaxDepth or holds more than kMaxNodes nodes, is refused
// as a whole with a message in getLastError(). Unknown keys are skipped. A
// picture, font or particle file that cannot be loaded leaves its widget
// without it (the screen still builds). Main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Geometry.h"
#include "engine/media/layout/ActionTimeline.h"

namespace eng {

class Node;

namespace ui {

class LayoutReader {
public:
    static constexpr int kMaxDepth = 48;
    static constexpr int kMaxNodes = 20000;

    // The tree at the document's own size; null when refused.
    static Node* createNode(const std::string& name);
    // The tree with the root resized to `size` and every node laid out
    // again by its "layout" rules.
    static Node* createNode(const std::string& name, const Size& size);
    // The same at the director's visible size.
    static Node* createNodeWithVisibleSize(const std::string& name);
    // A fresh copy of the document's timeline (empty when it has none);
    // null when the document is refused.
    static ActionTimeline* createTimeline(const std::string& name);
    // From text held in memory (no caching, no nested documents by name
    // unless they resolve through FileUtils).
    static Node* createNodeFromText(const std::string& json, const Size* size = nullptr);
    static ActionTimeline* createTimelineFromText(const std::string& json);

    // The document path a name resolves to (before the search paths).
    static std::string documentNameFor(const std::string& name);
    // Why the last call that returned null did.
    static const std::string& getLastError();
    // Forgets the parsed documents.
    static void purgeCache();
};

}  // namespace ui
}  // namespace eng
