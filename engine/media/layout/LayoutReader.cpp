/*
 * Turns JSON layout documents into node trees and timelines. A public call gets a parsed document,
 * from the cache by file name or straight from text, and gives it to a fresh Builder. There node()
 * calls itself for the children: make() creates the object from its type's keys, common() applies
 * the shared keys and layout rules, and then the children are added. The first failure is kept in
 * the Builder, unwinds as null or false, and ends up in the shared last-error string. That string
 * is not cleared on success, so read it only after a null result.
 */
#include "engine/media/layout/LayoutReader.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/media/Sprite.h"
#include "engine/media/particles/ParticleSystemQuad.h"
#include "engine/media/ui/Button.h"
#include "engine/media/ui/CheckBox.h"
#include "engine/media/ui/ImageView.h"
#include "engine/media/ui/ListView.h"
#include "engine/media/ui/LoadingBar.h"
#include "engine/media/ui/ScrollView.h"
#include "engine/media/ui/Text.h"
#include "engine/media/ui/TextAtlas.h"
#include "engine/media/ui/TextBMFont.h"

namespace eng::ui {

using json = nlohmann::json;

namespace {

// Holds the message of the latest failed call. A later success leaves it as it was, so it says
// nothing about whether the last call worked.
std::string& lastError() {
    static std::string e;
    return e;
}

// Parsed documents by full path. They are const and shared, so a build that holds one keeps it
// alive even if purgeCache empties the map meanwhile.
std::unordered_map<std::string, std::shared_ptr<const json>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<const json>> c;
    return c;
}

// The JSON parser recurses per nesting level: a document nested deeper than
// any layout needs is refused before it is parsed.
bool nestingWithin(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    // Brackets count only outside string literals, so a text such as "[[[" adds no depth. A
    // backslash shields the character after it, which keeps an escaped quote from ending the
    // string early.
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') {
            // The limit itself is allowed and one level more is refused. Mismatched brackets are
            // not judged here; the parser rejects them afterwards.
            if (++depth > limit) return false;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return true;
}

// On failure returns null and sets `error`, which must not be null. The checks go from the
// cheapest to the most specific, and a document that passes is an object with a "root" object,
// which build() relies on when it reads doc["root"].
std::shared_ptr<const json> parseDocument(const std::string& text, std::string* error) {
    // Each node level costs two levels of JSON (its object and its children array).
    if (!nestingWithin(text, LayoutReader::kMaxDepth * 2 + 16)) {
        *error = "document nested too deeply";
        return nullptr;
    }
    // The false turns exceptions off, so malformed text comes back as a discarded value that has
    // to be tested before anything else is asked of it.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        *error = "not a readable JSON document";
        return nullptr;
    }
    if (!doc.is_object()) {
        *error = "the document is not a JSON object";
        return nullptr;
    }
    if (!doc.contains("root") || !doc["root"].is_object()) {
        *error = "the document has no \"root\" node";
        return nullptr;
    }
    return std::make_shared<const json>(std::move(doc));
}

// Finds, reads and parses a document once, then serves it from the cache. A file changed on disk
// is therefore not seen until purgeCache is called. Failures are not cached, so the next call
// tries the file again.
std::shared_ptr<const json> loadDocument(const std::string& name, std::string* error) {
    std::string docName = LayoutReader::documentNameFor(name);
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(docName);
    if (full.empty()) {
        *error = fmt::format("{}: no layout document {}", name, docName);
        return nullptr;
    }
    auto& c = cache();
    // The key is the full path, so different names that resolve to the same file share one parsed
    // document.
    if (auto it = c.find(full); it != c.end()) return it->second;
    std::string text = fu->getStringFromFile(full);
    std::string err;
    auto doc = parseDocument(text, &err);
    if (!doc) {
        *error = fmt::format("{}: {}", docName, err);
        return nullptr;
    }
    c[full] = doc;
    return doc;
}

// The state of one build. The node count and the list of open documents run across nested
// documents, so the limits hold for the whole tree and not for each file. After a failure the
// Builder is finished with: its error stays set.
class Builder {
public:
    std::string error;
    std::vector<std::string> openDocuments;  // nested documents being built, to refuse cycles

    Node* build(const json& doc, const Size* size);
    ActionTimeline* timeline(const json& doc);

private:
    // Keeps the first message, which comes from the place where the trouble was found; callers
    // further out cannot replace it with a vaguer one. It returns false so that a reader can fail
    // and return in one statement.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    // Names the node for messages, such as node "title". It must cope with a missing name or one
    // of the wrong kind, since it also runs while a faulty node is being reported.
    std::string where(const json& n) const {
        if (n.contains("name") && n["name"].is_string()) return fmt::format("node \"{}\"", n["name"].get<std::string>());
        return "a node";
    }

    // Typed readers: absent keys leave `out` alone; a key of the wrong kind fails.
    bool num(const json& n, const char* key, float* out);
    bool integer(const json& n, const char* key, int* out);
    bool boolean(const json& n, const char* key, bool* out);
    bool str(const json& n, const char* key, std::string* out);
    bool pair(const json& n, const char* key, float* x, float* y);
    bool rect(const json& n, const char* key, Rect* out);
    bool color(const json& n, const char* key, Color3B* out, std::uint8_t* alpha = nullptr);
    // IMAGE: a file name, or {"file": ...} / {"frame": ...}.
    bool image(const json& n, const char* key, std::string* name, TextureResType* type, bool* present);

    // `ownSize`, when given, replaces the node's own size (document roots).
    Node* node(const json& n, const Size& parentSize, int depth, const Size* ownSize = nullptr);
    Node* make(const json& n, const std::string& type, int depth);
    bool common(const json& n, Node* node, const Size& parentSize);
    bool widgetKeys(const json& n, Widget* w);
    bool panelKeys(const json& n, Layout* l);

    int count_ = 0;
};

// The pattern for the typed readers: the caller puts the default in `out`, and an absent key
// counts as success and leaves it there. Present keys are checked in full before `out` is written,
// so a refusal does not change it.
bool Builder::num(const json& n, const char* key, float* out) {
    auto it = n.find(key);
    if (it == n.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        return fail(fmt::format("{}: \"{}\" must be a number", where(n), key));
    *out = static_cast<float>(it->get<double>());
    return true;
}

bool Builder::integer(const json& n, const char* key, int* out) {
    auto it = n.find(key);
    if (it == n.end()) return true;
    // The type test looks at how the number was written: 5 passes, while 5.0 is a floating-point
    // value in the parser and is refused.
    if (!it->is_number_integer() || it->get<long long>() < -2147483648LL || it->get<long long>() > 2147483647LL)
        return fail(fmt::format("{}: \"{}\" must be a 32-bit integer", where(n), key));
    *out = static_cast<int>(it->get<long long>());
    return true;
}

bool Builder::boolean(const json& n, const char* key, bool* out) {
    auto it = n.find(key);
    if (it == n.end()) return true;
    // There is no conversion from numbers, so 0 and 1 are refused here.
    if (!it->is_boolean()) return fail(fmt::format("{}: \"{}\" must be true or false", where(n), key));
    *out = it->get<bool>();
    return true;
}

bool Builder::str(const json& n, const char* key, std::string* out) {
    auto it = n.find(key);
    if (it == n.end()) return true;
    // A JSON null is a present key of the wrong kind, so it fails; leaving the key out is the way
    // to get the default.
    if (!it->is_string()) return fail(fmt::format("{}: \"{}\" must be a string", where(n), key));
    *out = it->get<std::string>();
    return true;
}

// Reads two numbers, or one that serves for both: "scale": 2 gives x = 2 and y = 2, the same as
// [2, 2]. This holds for positions, anchors and sizes as well.
bool Builder::pair(const json& n, const char* key, float* x, float* y) {
    auto it = n.find(key);
    if (it == n.end()) return true;
    if (it->is_number() && std::isfinite(it->get<double>())) {  // one number for both
        *x = *y = static_cast<float>(it->get<double>());
        return true;
    }
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !std::isfinite((*it)[0].get<double>()) || !std::isfinite((*it)[1].get<double>()))
        return fail(fmt::format("{}: \"{}\" must be two numbers", where(n), key));
    *x = static_cast<float>((*it)[0].get<double>());
    *y = static_cast<float>((*it)[1].get<double>());
    return true;
}

bool Builder::rect(const json& n, const char* key, Rect* out) {
    auto it = n.find(key);
    if (it == n.end()) return true;
    if (!it->is_array() || it->size() != 4) return fail(fmt::format("{}: \"{}\" must be four numbers", where(n), key));
    // The values are gathered here first, so a bad fourth number does not leave `out` half
    // written.
    float v[4];
    for (int i = 0; i < 4; ++i) {
        const json& e = (*it)[static_cast<std::size_t>(i)];
        if (!e.is_number() || !std::isfinite(e.get<double>()))
            return fail(fmt::format("{}: \"{}\" must be four numbers", where(n), key));
        v[i] = static_cast<float>(e.get<double>());
    }
    *out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

// Without an `alpha` pointer exactly three integers are accepted. With one, a fourth may follow,
// and when it is left out the alpha becomes 255.
bool Builder::color(const json& n, const char* key, Color3B* out, std::uint8_t* alpha) {
    auto it = n.find(key);
    if (it == n.end()) return true;
    // Makes the test below cover both cases: want is 3 for an opaque colour, so a list of four is
    // refused, and 4 when alpha is wanted, so 3 and 4 both pass.
    std::size_t want = alpha ? 4 : 3;
    if (!it->is_array() || (it->size() != 3 && it->size() != want))
        return fail(fmt::format("{}: \"{}\" must be {} integers 0..255", where(n), key, alpha ? "3 or 4" : "3"));
    // The last entry is the default alpha: [255, 128, 0] fills the first three and leaves 255 in
    // place.
    int v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        if (!e.is_number_integer() || e.get<long long>() < 0 || e.get<long long>() > 255)
            return fail(fmt::format("{}: \"{}\" must hold integers 0..255", where(n), key));
        v[i] = static_cast<int>(e.get<long long>());
    }
    *out = Color3B(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]));
    if (alpha) *alpha = static_cast<std::uint8_t>(v[3]);
    return true;
}

// Tells absent from wrong: the return value is false only for a value of the wrong form, while
// `present` says whether there is a name to load. When an object holds both "frame" and "file" as
// strings, the frame is used.
bool Builder::image(const json& n, const char* key, std::string* name, TextureResType* type, bool* present) {
    *present = false;
    auto it = n.find(key);
    if (it == n.end()) return true;
    if (it->is_string()) {
        *name = it->get<std::string>();
        *type = TextureResType::LOCAL;
    } else if (it->is_object() && it->contains("frame") && (*it)["frame"].is_string()) {
        *name = (*it)["frame"].get<std::string>();
        *type = TextureResType::PLIST;
    } else if (it->is_object() && it->contains("file") && (*it)["file"].is_string()) {
        *name = (*it)["file"].get<std::string>();
        *type = TextureResType::LOCAL;
    } else {
        // The doubled braces are fmt's way of printing single ones.
        return fail(fmt::format("{}: \"{}\" must be a file name or {{\"file\"|\"frame\": name}}", where(n), key));
    }
    *present = !name->empty();
    // An empty name counts as no picture, not as an error, so callers can test `present` alone
    // before loading.
    return true;
}

// Starts from the widget's current flags, so an absent key sets the same value again. The four
// keys are read before the first setter runs.
bool Builder::widgetKeys(const json& n, Widget* w) {
    bool touch = w->isTouchEnabled(), swallow = w->isSwallowTouches(), enabled = w->isEnabled(), bright = w->isBright();
    if (!boolean(n, "touchEnabled", &touch) || !boolean(n, "swallowTouches", &swallow) ||
        !boolean(n, "enabled", &enabled) || !boolean(n, "bright", &bright))
        return false;
    w->setTouchEnabled(touch);
    w->setSwallowTouches(swallow);
    w->setEnabled(enabled);
    w->setBright(bright);
    return true;
}

// Handles the background and clipping keys shared by Panel, ScrollView and ListView. Everything is
// read before the first setter is called.
bool Builder::panelKeys(const json& n, Layout* l) {
    bool clipping = l->isClippingEnabled(), scale9 = false, present = false;
    Color3B bg;
    // Asked separately because color() reports success for an absent key too. Without this test
    // each panel would be given a solid fill.
    bool hasBg = n.contains("backgroundColor");
    float opacity = 255;
    Rect insets;
    std::string img;
    TextureResType type = TextureResType::LOCAL;
    if (!boolean(n, "clipping", &clipping) || !color(n, "backgroundColor", &bg) ||
        !num(n, "backgroundOpacity", &opacity) || !boolean(n, "backgroundScale9", &scale9) ||
        !rect(n, "capInsets", &insets) || !image(n, "backgroundImage", &img, &type, &present))
        return false;
    l->setClippingEnabled(clipping);
    if (hasBg) {
        l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        l->setBackGroundColor(bg);
    }
    // Rounds and clamps before narrowing to a byte: 127.5 becomes 128, and 300 becomes 255 where a
    // bare cast would give 44.
    l->setBackGroundColorOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(opacity, 0.0f, 255.0f))));
    if (present) l->setBackGroundImage(img, type);
    l->setBackGroundImageScale9Enabled(scale9);
    l->setBackGroundImageCapInsets(insets);
    return true;
}

// Creates the object for a type from the keys that belong to that type; name, size, position and
// the like follow in common(). A null result means a refusal with the error set. A picture that
// cannot be loaded is not a refusal in the Sprite and Particle cases, where a plain stand-by
// object keeps the rest of the layout in place.
Node* Builder::make(const json& n, const std::string& type, int depth) {
    std::string name;
    TextureResType resType = TextureResType::LOCAL;
    bool present = false;
    if (type == "Node") return Node::create();
    if (type == "Sprite") {
        if (!image(n, "image", &name, &resType, &present)) return nullptr;
        Sprite* s = nullptr;
        if (present) s = resType == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
        // A failed or absent picture yields an empty sprite, so the name, the children and the
        // tracks that point at this node keep working.
        return s ? s : Sprite::create();
    }
    if (type == "ImageView") {
        bool scale9 = false;
        Rect insets;
        if (!image(n, "image", &name, &resType, &present) || !boolean(n, "scale9", &scale9) ||
            !rect(n, "capInsets", &insets))
            return nullptr;
        ImageView* v = ImageView::create();
        if (present) v->loadTexture(name, resType);
        v->setScale9Enabled(scale9);
        v->setCapInsets(insets);
        // Turns off sizing by content when the document gives a size or asks for stretching. It
        // has to be settled here because common() applies the size later.
        if (scale9 || n.contains("size")) v->ignoreContentAdaptWithSize(false);
        return v;
    }
    if (type == "Button") {
        // The three arrays run in step with `keys`: index 0 is normal, 1 pressed and 2 disabled. A
        // state without a picture is simply not loaded.
        std::string files[3];
        TextureResType types[3] = {};
        bool has[3] = {};
        const char* keys[3] = {"normal", "pressed", "disabled"};
        for (int i = 0; i < 3; ++i)
            if (!image(n, keys[i], &files[i], &types[i], &has[i])) return nullptr;
        std::string title, font;
        // Used when "titleSize" is absent. Unlike "fontSize" of a Text, this number is passed on
        // without a range check.
        float titleSize = 14;
        Color3B titleColor;
        bool zoom = false, scale9 = false;
        Rect insets;
        if (!str(n, "title", &title) || !str(n, "titleFont", &font) || !num(n, "titleSize", &titleSize) ||
            !color(n, "titleColor", &titleColor) || !boolean(n, "zoomOnPress", &zoom) ||
            !boolean(n, "scale9", &scale9) || !rect(n, "capInsets", &insets))
            return nullptr;
        Button* b = Button::create();
        b->setScale9Enabled(scale9);
        b->setCapInsets(insets);
        if (scale9 || n.contains("size")) b->ignoreContentAdaptWithSize(false);
        if (has[0]) b->loadTextureNormal(files[0], types[0]);
        if (has[1]) b->loadTexturePressed(files[1], types[1]);
        if (has[2]) b->loadTextureDisabled(files[2], types[2]);
        b->setTitleFontName(font);
        b->setTitleFontSize(titleSize);
        b->setTitleColor(titleColor);
        b->setTitleText(title);
        b->setPressedActionEnabled(zoom);
        return b;
    }
    if (type == "CheckBox") {
        // The order must match the arguments of loadTextures below, which takes the five names by
        // position. Missing pictures are passed on as empty names.
        const char* keys[5] = {"background", "backgroundSelected", "cross", "backgroundDisabled", "crossDisabled"};
        std::string files[5];
        TextureResType types[5] = {};
        bool has[5] = {};
        for (int i = 0; i < 5; ++i)
            if (!image(n, keys[i], &files[i], &types[i], &has[i])) return nullptr;
        bool selected = false;
        if (!boolean(n, "selected", &selected)) return nullptr;
        CheckBox* c = CheckBox::create();
        // One kind of picture source per box: the background's.
        c->loadTextures(files[0], files[1], files[2], files[3], files[4], types[0]);
        c->setSelected(selected);
        return c;
    }
    if (type == "LoadingBar") {
        float percent = 0;
        std::string direction = "left";
        if (!image(n, "image", &name, &resType, &present) || !num(n, "percent", &percent) ||
            !str(n, "direction", &direction))
            return nullptr;
        // The direction is checked before the bar is created. The comparison is exact, so "Left"
        // is refused.
        if (direction != "left" && direction != "right") {
            fail(fmt::format("{}: \"direction\" must be \"left\" or \"right\"", where(n)));
            return nullptr;
        }
        LoadingBar* b = LoadingBar::create();
        if (present) b->loadTexture(name, resType);
        b->setDirection(direction == "left" ? LoadingBar::Direction::LEFT : LoadingBar::Direction::RIGHT);
        b->setPercent(percent);
        return b;
    }
    // Both types read the same keys, and each value is checked for both, so a "fontSize" of 0 is
    // refused on a TextBMFont too, although that type does not use it.
    if (type == "Text" || type == "TextBMFont") {
        std::string text, font, fnt, h = "left", v = "top";
        float size = 20;
        Color3B c;
        std::uint8_t alpha = 255;
        bool adapt = true;
        if (!str(n, "text", &text) || !str(n, "font", &font) || !num(n, "fontSize", &size) ||
            !color(n, "textColor", &c, &alpha) || !str(n, "hAlign", &h) || !str(n, "vAlign", &v) ||
            !boolean(n, "adaptSize", &adapt) || !str(n, "fnt", &fnt))
            return nullptr;
        // An unknown word falls through to LEFT or TOP here, but that choice is not used: the test
        // below refuses it.
        TextHAlignment ha = h == "center" ? TextHAlignment::CENTER : h == "right" ? TextHAlignment::RIGHT : TextHAlignment::LEFT;
        TextVAlignment va = v == "center" ? TextVAlignment::CENTER : v == "bottom" ? TextVAlignment::BOTTOM : TextVAlignment::TOP;
        if ((h != "left" && h != "center" && h != "right") || (v != "top" && v != "center" && v != "bottom")) {
            fail(fmt::format("{}: unknown text alignment", where(n)));
            return nullptr;
        }
        // Written as a negation so that a value which compares false with everything would be
        // refused as well.
        if (!(size > 0) || size > 1000) {
            fail(fmt::format("{}: \"fontSize\" must be above 0 and at most 1000", where(n)));
            return nullptr;
        }
        Text* t = type == "Text" ? Text::create() : TextBMFont::create();
        t->setTextHorizontalAlignment(ha);
        t->setTextVerticalAlignment(va);
        t->setTextColor(Color4B(c, alpha));
        t->ignoreContentAdaptWithSize(adapt);
        if (type == "Text") {
            t->setFontName(font);
            t->setFontSize(size);
            t->setString(text);
        } else {
            t->setString(text);
            // The cast holds because a type other than "Text" in this branch means
            // TextBMFont::create() made the object.
            static_cast<TextBMFont*>(t)->setFntFile(fnt);
        }
        return t;
    }
    if (type == "TextAtlas") {
        std::string text, charMap, start = "0";
        // The defaults lie outside the accepted range, so leaving out either size is refused just
        // like writing 0.
        int w = 0, h = 0;
        if (!str(n, "text", &text) || !str(n, "charMap", &charMap) || !integer(n, "itemWidth", &w) ||
            !integer(n, "itemHeight", &h) || !str(n, "startChar", &start))
            return nullptr;
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
            fail(fmt::format("{}: \"itemWidth\" and \"itemHeight\" must be 1..4096", where(n)));
            return nullptr;
        }
        TextAtlas* a = TextAtlas::create();
        // When the character map cannot be applied the text is still stored, and the node is
        // returned instead of failing the layout.
        if (!a->setProperty(text, charMap, w, h, start)) a->setString(text);
        return a;
    }
    if (type == "Panel" || type == "ScrollView" || type == "ListView") {
        Layout* l = type == "Panel" ? Layout::create() : type == "ScrollView" ? ScrollView::create() : ListView::create();
        if (!panelKeys(n, l)) return nullptr;
        // Matches ListView as well as ScrollView, as the inner cast to ListView shows. A Panel
        // skips the block, so its scroll keys are not read.
        if (auto* sv = dynamic_cast<ScrollView*>(l)) {
            std::string dir = type == "ListView" ? "vertical" : "vertical";
            bool bounce = false, bar = true;
            if (!str(n, "direction", &dir) || !boolean(n, "bounce", &bounce) || !boolean(n, "scrollBar", &bar))
                return nullptr;
            // Each branch below either sets this or returns. A ListView accepts just "vertical"
            // and "horizontal", since the other two also test the type.
            ScrollView::Direction d;
            if (dir == "vertical") d = ScrollView::Direction::VERTICAL;
            else if (dir == "horizontal") d = ScrollView::Direction::HORIZONTAL;
            else if (dir == "both" && type == "ScrollView") d = ScrollView::Direction::BOTH;
            else if (dir == "none" && type == "ScrollView") d = ScrollView::Direction::NONE;
            else {
                fail(fmt::format("{}: unknown scroll direction \"{}\"", where(n), dir));
                return nullptr;
            }
            if (auto* lv = dynamic_cast<ListView*>(sv)) {
                float margin = 0;
                std::string gravity = "center";
                if (!num(n, "itemsMargin", &margin) || !str(n, "gravity", &gravity)) return nullptr;
                // The list gets its direction before its gravity, and the same value decides what
                // "center" means: a horizontal row centres its items vertically, a vertical column
                // horizontally.
                lv->setDirection(d);
                lv->setItemsMargin(margin);
                if (gravity == "left") lv->setGravity(ListView::Gravity::LEFT);
                else if (gravity == "right") lv->setGravity(ListView::Gravity::RIGHT);
                else if (gravity == "top") lv->setGravity(ListView::Gravity::TOP);
                else if (gravity == "bottom") lv->setGravity(ListView::Gravity::BOTTOM);
                else if (gravity == "center")
                    lv->setGravity(d == ScrollView::Direction::HORIZONTAL ? ListView::Gravity::CENTER_VERTICAL
                                                                          : ListView::Gravity::CENTER_HORIZONTAL);
                else {
                    fail(fmt::format("{}: unknown gravity \"{}\"", where(n), gravity));
                    return nullptr;
                }
            } else {
                sv->setDirection(d);
            }
            sv->setBounceEnabled(bounce);
            sv->setScrollBarEnabled(bar);
        }
        return l;
    }
    if (type == "Particle") {
        std::string file;
        if (!str(n, "file", &file)) return nullptr;
        // An empty name or an effect that cannot be created gives a plain node, which still takes
        // the position and children from the document.
        Node* ps = file.empty() ? nullptr : ParticleSystemQuad::create(file);
        return ps ? ps : Node::create();
    }
    // Builds another document's root in place of this node. That root is complete, children
    // included, when it returns, and the including node's own keys are applied to it afterwards by
    // common(). A size given there does not lay out the nested children again. The nested
    // document's "timeline" is not looked at.
    if (type == "ProjectNode") {
        std::string file;
        if (!str(n, "file", &file)) return nullptr;
        std::string docName = LayoutReader::documentNameFor(file);
        // The list holds the documents now being built, from the outermost inwards, so a match
        // means a cycle. Names are compared after the extension has been mapped, so "a.csb" and
        // "a.json" count as the same document. Using one document twice side by side is fine,
        // because its name is removed when it has been built.
        for (const std::string& open : openDocuments)
            if (open == docName) {
                fail(fmt::format("{}: \"{}\" includes itself", where(n), file));
                return nullptr;
            }
        // createNode puts the outer document in the list first, so it can grow to nine names: the
        // outer one and eight nested. With nine open, the next is refused.
        if (openDocuments.size() > 8) {
            fail(fmt::format("{}: layouts nested more than 8 documents deep", where(n)));
            return nullptr;
        }
        std::string err;
        auto doc = loadDocument(file, &err);
        if (!doc) {
            fail(fmt::format("{}: {}", where(n), err));
            return nullptr;
        }
        openDocuments.push_back(docName);
        Node* sub = nullptr;
        // The nested root sits one level below this node and counts as a further node, so a
        // ProjectNode uses up two nodes and one level before its children are reached.
        if (depth < LayoutReader::kMaxDepth) {
            Size own;
            if (!pair(*doc, "size", &own.width, &own.height)) return nullptr;
            // The nested root is measured against its own document's size, not this node's parent.
            // The size is forced on the root only when the document states one; otherwise the root
            // keeps what its own keys give.
            sub = node((*doc)["root"], own, depth + 1, doc->contains("size") ? &own : nullptr);
        } else {
            fail("layout nested too deeply");
        }
        openDocuments.pop_back();
        return sub;
    }
    fail(fmt::format("{}: unknown node type \"{}\"", where(n), type));
    return nullptr;
}

// Position, size and the rest; the "layout" rules place the node in a
// parent of `parentSize`.
bool Builder::common(const json& n, Node* node, const Size& parentSize) {
    // The defaults come from the node as make() left it. For a nested document that is the
    // finished root, so an absent key keeps the root's setting, while a present one replaces it.
    std::string name = node->getName();
    int tag = node->getTag(), z = node->getLocalZOrder();
    Vec2 pos = node->getPosition(), anchor = node->getAnchorPoint();
    Size size = node->getContentSize();
    float sx = node->getScaleX(), sy = node->getScaleY(), rotation = node->getRotation();
    float opacity = node->getOpacity();
    bool visible = node->isVisible(), cascadeOpacity = node->isCascadeOpacityEnabled(),
         cascadeColor = node->isCascadeColorEnabled();
    Color3B col = node->getColor();
    if (!str(n, "name", &name) || !integer(n, "tag", &tag) || !integer(n, "zOrder", &z) ||
        !pair(n, "position", &pos.x, &pos.y) || !pair(n, "anchor", &anchor.x, &anchor.y) ||
        !pair(n, "size", &size.width, &size.height) || !pair(n, "scale", &sx, &sy) || !num(n, "rotation", &rotation) ||
        !num(n, "opacity", &opacity) || !boolean(n, "visible", &visible) || !color(n, "color", &col) ||
        !boolean(n, "cascadeOpacity", &cascadeOpacity) || !boolean(n, "cascadeColor", &cascadeColor))
        return false;
    // Tested before the layout rules run. Those clamp their own results to 0, so a percentage or
    // stretch cannot bring in a negative size.
    if (size.width < 0 || size.height < 0) return fail(fmt::format("{}: negative size", where(n)));

    // The rules work in a fixed order, later ones replacing earlier: size, then percentSize, then
    // stretch; position, then percentPosition, then the edge distances. The size must be final
    // first, since the edge rules use it.
    if (auto it = n.find("layout"); it != n.end()) {
        const json& l = *it;
        if (!l.is_object()) return fail(fmt::format("{}: \"layout\" must be an object", where(n)));
        // NaN marks a rule that was not given. The readers accept only finite numbers, so a
        // document cannot produce it, and 0 stays usable as a real distance.
        float px = NAN, py = NAN, pw = NAN, ph = NAN, left = NAN, right = NAN, top = NAN, bottom = NAN;
        bool stretchW = false, stretchH = false;
        if (auto s = l.find("stretch"); s != l.end()) {
            if (!s->is_array() || s->size() != 2 || !(*s)[0].is_boolean() || !(*s)[1].is_boolean())
                return fail(fmt::format("{}: \"stretch\" must be two booleans", where(n)));
            stretchW = (*s)[0].get<bool>();
            stretchH = (*s)[1].get<bool>();
        }
        if (!pair(l, "percentPosition", &px, &py) || !pair(l, "percentSize", &pw, &ph) || !num(l, "left", &left) ||
            !num(l, "right", &right) || !num(l, "top", &top) || !num(l, "bottom", &bottom))
            return false;
        // Percentages are fractions of the parent: 0.5 in a parent 400 wide gives 200.
        if (!std::isnan(pw)) size.width = std::max(0.0f, pw * parentSize.width);
        if (!std::isnan(ph)) size.height = std::max(0.0f, ph * parentSize.height);
        // Stretching needs both opposite edges; with one missing the flag has no effect. In a
        // parent 400 wide, left 10 and right 30 give a width of 360, and an anchor of 0.5 then
        // puts x at 10 + 180 = 190.
        if (stretchW && !std::isnan(left) && !std::isnan(right))
            size.width = std::max(0.0f, parentSize.width - left - right);
        if (stretchH && !std::isnan(top) && !std::isnan(bottom))
            size.height = std::max(0.0f, parentSize.height - top - bottom);
        // Distances are kept to the edges as drawn, so the scale counts. In a parent 400 wide, a
        // node 100 wide with scale 2, anchor 0.5 and right 20 gets x = 400 - 20 - 0.5 * 200 = 280.
        float w = size.width * sx, h = size.height * sy;
        if (!std::isnan(px)) pos.x = px * parentSize.width;
        if (!std::isnan(py)) pos.y = py * parentSize.height;
        // Left wins over right when both are given, and below bottom wins over top. The y axis
        // points up, so bottom is measured from 0 and top from the parent's height.
        if (!std::isnan(left)) pos.x = left + anchor.x * w;
        else if (!std::isnan(right)) pos.x = parentSize.width - right - (1 - anchor.x) * w;
        if (!std::isnan(bottom)) pos.y = bottom + anchor.y * h;
        else if (!std::isnan(top)) pos.y = parentSize.height - top - (1 - anchor.y) * h;
    }

    // From here on nothing but the widget flags can fail, so a bad common key leaves the node as
    // make() returned it.
    node->setName(name);
    node->setTag(tag);
    node->setLocalZOrder(z);
    node->setAnchorPoint(anchor);
    // Skipped when neither key is there, so a node sized by its picture or text does not have that
    // size written back as a fixed one.
    if (n.contains("size") || n.contains("layout")) node->setContentSize(size);
    node->setPosition(pos);
    node->setScale(sx, sy);
    node->setRotation(rotation);
    node->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(opacity, 0.0f, 255.0f))));
    node->setVisible(visible);
    node->setColor(col);
    node->setCascadeOpacityEnabled(cascadeOpacity);
    node->setCascadeColorEnabled(cascadeColor);
    // These keys are read for widgets only; on other nodes they are ignored without an error.
    if (auto* w = dynamic_cast<Widget*>(node)) return widgetKeys(n, w);
    return true;
}

// Builds a node and its subtree, or returns null with the error set. `parentSize` is what the
// layout rules measure against. One failing child fails the whole tree, so a caller does not
// receive a partial layout.
Node* Builder::node(const json& n, const Size& parentSize, int depth, const Size* ownSize) {
    if (!n.is_object()) {
        fail("a node must be a JSON object");
        return nullptr;
    }
    if (depth > LayoutReader::kMaxDepth) {
        fail("layout nested too deeply");
        return nullptr;
    }
    // Counts across nested documents too. It caps the total where the depth limit cannot, as with
    // one document included many times side by side.
    if (++count_ > LayoutReader::kMaxNodes) {
        fail("layout has too many nodes");
        return nullptr;
    }
    // A node without "type" becomes a plain Node, which is enough for grouping others.
    std::string type = "Node";
    if (!str(n, "type", &type)) return nullptr;
    // Holds the node while its subtree is built, and drops it on the early returns below.
    RefPtr<Node> made(make(n, type, depth));
    if (!made) {
        // make() has normally explained the failure already; this covers a null that came without
        // a message.
        if (error.empty()) fail(fmt::format("{}: could not be made", where(n)));
        return nullptr;
    }
    // A nested document keeps its own root's settings unless this node says otherwise.
    if (!common(n, made.get(), parentSize)) return nullptr;
    // Comes after common(), so the size of the document or of the caller beats the root's own
    // "size" key, and before the children, so they are laid out in the final size.
    if (ownSize) made->setContentSize(*ownSize);
    if (auto it = n.find("children"); it != n.end()) {
        if (!it->is_array()) {
            fail(fmt::format("{}: \"children\" must be an array", where(n)));
            return nullptr;
        }
        // A list is a scroll view too, so `scroll` is set for both, and the tests below have to
        // ask for `list` where the two differ.
        auto* list = dynamic_cast<ListView*>(made.get());
        auto* scroll = dynamic_cast<ScrollView*>(made.get());
        Size inner = made->getContentSize();
        if (scroll && !list) {
            Size innerSize = inner;
            if (!pair(n, "innerSize", &innerSize.width, &innerSize.height)) return nullptr;
            scroll->setInnerContainerSize(innerSize);
            // Read back from the view instead of taken from the document, so the children are laid
            // out in the size the view really uses.
            inner = scroll->getInnerContainerSize();
        }
        for (const json& c : *it) {
            Node* child = node(c, inner, depth + 1);
            if (!child) return nullptr;
            auto* w = dynamic_cast<Widget*>(child);
            // Widgets in a list become items that the list arranges. Other nodes are added as
            // ordinary children, at the z order common() has already stored in them.
            if (list && w) list->pushBackCustomItem(w);
            else made->addChild(child, child->getLocalZOrder());
        }
        // Done after the children are in, so the view opens at the top of its filled content.
        if (scroll) scroll->jumpToTop();
    } else if (auto* scroll = dynamic_cast<ScrollView*>(made.get()); scroll && !dynamic_cast<ListView*>(scroll)) {
        Size innerSize = scroll->getContentSize();
        if (!pair(n, "innerSize", &innerSize.width, &innerSize.height)) return nullptr;
        scroll->setInnerContainerSize(innerSize);
        scroll->jumpToTop();
    }
    return made.get();  // still autoreleased by its create()
}

// Entry point for a whole document. The document's size is checked even if the caller passes
// another, so a faulty file fails the same way through each of the createNode calls.
Node* Builder::build(const json& doc, const Size* size) {
    Size own;
    if (!pair(doc, "size", &own.width, &own.height)) return nullptr;
    if (own.width < 0 || own.height < 0) {
        fail("the document size is negative");
        return nullptr;
    }
    // A document without "version" is read as version 1.
    int version = 1;
    if (!integer(doc, "version", &version)) return nullptr;
    if (version != 1) {
        fail(fmt::format("layout version {} is not supported", version));
        return nullptr;
    }
    // The root fills the given size (or the document's); its children are
    // laid out within it.
    Size rootSize = size ? *size : own;
    // The condition groups as (size given or document has "size"). If neither holds, the root
    // keeps the size from its own keys.
    return node(doc["root"], rootSize, 0, size || doc.contains("size") ? &rootSize : nullptr);
}

// Reads the "timeline" part into a new action. A document without one gives an empty timeline, not
// null, so callers can run it without a special case; null means the part is there but faulty.
ActionTimeline* Builder::timeline(const json& doc) {
    ActionTimeline* t = ActionTimeline::create();
    auto it = doc.find("timeline");
    if (it == doc.end()) return t;
    const json& tl = *it;
    if (!tl.is_object()) {
        fail("\"timeline\" must be an object");
        return nullptr;
    }
    float fps = 60;
    int duration = 0;
    if (!num(tl, "fps", &fps) || !integer(tl, "duration", &duration)) return nullptr;
    // Checked before anything is stored, because the ranges and key frames below are measured
    // against this duration.
    if (!(fps > 0) || fps > 1000 || duration < 0) {
        fail("timeline \"fps\" must be 1..1000 and \"duration\" not negative");
        return nullptr;
    }
    t->setFrameRate(fps);
    t->setDuration(duration);
    if (auto a = tl.find("animations"); a != tl.end()) {
        if (!a->is_array()) {
            fail("timeline \"animations\" must be an array");
            return nullptr;
        }
        for (const json& e : *a) {
            if (!e.is_object()) {
                fail("a timeline animation must be an object");
                return nullptr;
            }
            ActionTimeline::AnimationInfo info;
            if (!str(e, "name", &info.name) || !integer(e, "start", &info.startIndex) ||
                !integer(e, "end", &info.endIndex))
                return nullptr;
            // Both ends count as part of the range. With a duration of 60, 0..60 and 20..20 are
            // accepted while 30..61 is refused. If a name comes twice, addAnimationInfo replaces
            // the earlier entry.
            if (info.name.empty() || info.startIndex < 0 || info.endIndex < info.startIndex || info.endIndex > duration) {
                fail(fmt::format("timeline animation \"{}\" has a bad frame range", info.name));
                return nullptr;
            }
            t->addAnimationInfo(info);
        }
    }
    if (auto tr = tl.find("tracks"); tr != tl.end()) {
        if (!tr->is_array()) {
            fail("timeline \"tracks\" must be an array");
            return nullptr;
        }
        static const std::pair<const char*, ActionTimeline::Property> kProps[] = {
            {"position", ActionTimeline::Property::Position}, {"scale", ActionTimeline::Property::Scale},
            {"rotation", ActionTimeline::Property::Rotation}, {"opacity", ActionTimeline::Property::Opacity},
            {"visible", ActionTimeline::Property::Visible},   {"color", ActionTimeline::Property::Color}};
        static const std::pair<const char*, ActionTimeline::Ease> kEases[] = {
            {"linear", ActionTimeline::Ease::Linear},       {"step", ActionTimeline::Ease::Step},
            {"sineIn", ActionTimeline::Ease::SineIn},       {"sineOut", ActionTimeline::Ease::SineOut},
            {"sineInOut", ActionTimeline::Ease::SineInOut}, {"quadIn", ActionTimeline::Ease::QuadIn},
            {"quadOut", ActionTimeline::Ease::QuadOut},     {"quadInOut", ActionTimeline::Ease::QuadInOut},
            {"backIn", ActionTimeline::Ease::BackIn},       {"backOut", ActionTimeline::Ease::BackOut}};
        for (const json& e : *tr) {
            if (!e.is_object()) {
                fail("a timeline track must be an object");
                return nullptr;
            }
            ActionTimeline::Track track;
            std::string prop;
            // The node path is stored unchecked, as no tree is known here. An absent one is empty
            // and means the node the timeline runs on; one that finds nothing is skipped during
            // play.
            if (!str(e, "node", &track.nodePath) || !str(e, "property", &prop)) return nullptr;
            bool known = false;
            for (auto& [k, v] : kProps)
                if (prop == k) {
                    track.property = v;
                    known = true;
                }
            // An absent "property" ends up here too, because the empty string matches no entry: a
            // track has to name what it drives.
            if (!known) {
                fail(fmt::format("timeline track of \"{}\": unknown property \"{}\"", track.nodePath, prop));
                return nullptr;
            }
            auto frames = e.find("frames");
            if (frames == e.end() || !frames->is_array()) {
                fail(fmt::format("timeline track of \"{}\" has no \"frames\" array", track.nodePath));
                return nullptr;
            }
            // Key frames may come in any order, since addTrack sorts them. An empty array is
            // accepted and gives a track without effect.
            for (const json& f : *frames) {
                if (!f.is_object()) {
                    fail("a key frame must be an object");
                    return nullptr;
                }
                ActionTimeline::KeyFrame k;
                std::string ease = "linear";
                if (!integer(f, "frame", &k.frame) || !str(f, "ease", &ease)) return nullptr;
                // The last frame of the timeline is allowed, so with a duration of 60 a key may
                // sit at 60 but not at 61. An absent "frame" means 0.
                if (k.frame < 0 || k.frame > duration) {
                    fail(fmt::format("key frame {} of \"{}\" lies outside the timeline", k.frame, track.nodePath));
                    return nullptr;
                }
                known = false;
                for (auto& [name, v] : kEases)
                    if (ease == name) {
                        k.ease = v;
                        known = true;
                    }
                if (!known) {
                    fail(fmt::format("unknown ease \"{}\"", ease));
                    return nullptr;
                }
                auto v = f.find("value");
                if (v == f.end()) {
                    fail(fmt::format("key frame {} of \"{}\" has no value", k.frame, track.nodePath));
                    return nullptr;
                }
                std::vector<float> nums;
                // A boolean becomes 1 or 0, which suits "visible": applyFrame shows the node when
                // the value is not 0.
                if (v->is_boolean()) nums.push_back(v->get<bool>() ? 1.0f : 0.0f);
                else if (v->is_number()) nums.push_back(static_cast<float>(v->get<double>()));
                else if (v->is_array())
                    for (const json& x : *v) {
                        if (!x.is_number()) break;
                        nums.push_back(static_cast<float>(x.get<double>()));
                    }
                std::size_t want = track.property == ActionTimeline::Property::Position ||
                                           track.property == ActionTimeline::Property::Scale
                                       ? 2
                                   : track.property == ActionTimeline::Property::Color ? 3
                                                                                       : 1;
                // One number scales both axes: 1.5 becomes 1.5, 1.5. A position has to give both
                // of its numbers.
                if (track.property == ActionTimeline::Property::Scale && nums.size() == 1) nums.push_back(nums[0]);
                bool finite = true;
                for (float x : nums) finite = finite && std::isfinite(x);
                // Also catches a value of another kind, such as a string: it leaves the list
                // empty, and at least one number is wanted. That makes the indexing below valid.
                if (nums.size() != want || !finite) {
                    fail(fmt::format("key frame {} of \"{}\": \"{}\" needs {} number(s)", k.frame, track.nodePath,
                                     prop, want));
                    return nullptr;
                }
                k.a = nums[0];
                k.b = want > 1 ? nums[1] : 0;
                k.c = want > 2 ? nums[2] : 0;
                track.frames.push_back(k);
            }
            t->addTrack(std::move(track));
        }
    }
    return t;
}

}  // namespace

// Maps a name ending in ".csb" to the ".json" document read in its place: "menu.csb" becomes
// "menu.json", while "menu.json" and "menu" stay as they are. The match is case-sensitive. The
// cycle check needs names to pass through here first.
std::string LayoutReader::documentNameFor(const std::string& name) {
    const std::string ext = ".csb";
    if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return name.substr(0, name.size() - ext.size()) + ".json";
    return name;
}

const std::string& LayoutReader::getLastError() { return lastError(); }

// Makes the next load read its file again. Trees already built are not touched.
void LayoutReader::purgeCache() { cache().clear(); }

// Builds the tree at the document's own size. The result is autoreleased, so the caller has to add
// it to a parent or retain it. Null means failure, with the reason in getLastError().
Node* LayoutReader::createNode(const std::string& name) {
    std::string err;
    auto doc = loadDocument(name, &err);
    if (!doc) {
        lastError() = err;
        return nullptr;
    }
    Builder b;
    // Entered before building so that a ProjectNode naming this same document is refused as a
    // cycle.
    b.openDocuments.push_back(documentNameFor(name));
    Node* n = b.build(*doc, nullptr);
    if (!n) lastError() = fmt::format("{}: {}", documentNameFor(name), b.error);
    return n;
}

// As above, but the root takes `size`, and the layout rules of its children are worked out within
// it.
Node* LayoutReader::createNode(const std::string& name, const Size& size) {
    std::string err;
    auto doc = loadDocument(name, &err);
    if (!doc) {
        lastError() = err;
        return nullptr;
    }
    Builder b;
    b.openDocuments.push_back(documentNameFor(name));
    Node* n = b.build(*doc, &size);
    if (!n) lastError() = fmt::format("{}: {}", documentNameFor(name), b.error);
    return n;
}

// Takes the visible size as it is now. The tree does not follow later changes; it would have to be
// built again.
Node* LayoutReader::createNodeWithVisibleSize(const std::string& name) {
    return createNode(name, Director::getInstance()->getVisibleSize());
}

// Uses the same cached document as createNode but builds no nodes. The timeline holds still until
// it is run on the node and told what to play.
ActionTimeline* LayoutReader::createTimeline(const std::string& name) {
    std::string err;
    auto doc = loadDocument(name, &err);
    if (!doc) {
        lastError() = err;
        return nullptr;
    }
    Builder b;
    ActionTimeline* t = b.timeline(*doc);
    if (!t) lastError() = fmt::format("{}: {}", documentNameFor(name), b.error);
    return t;
}

// For a document held in memory: it is parsed on each call and not cached, and its messages carry
// no file name. ProjectNode entries inside it still load their files. A null `size` means the
// document's own.
Node* LayoutReader::createNodeFromText(const std::string& text, const Size* size) {
    std::string err;
    auto doc = parseDocument(text, &err);
    if (!doc) {
        lastError() = err;
        return nullptr;
    }
    Builder b;
    Node* n = b.build(*doc, size);
    if (!n) lastError() = b.error;
    return n;
}

// The text has to be a full layout document, "root" included, even though only its timeline is
// read, because parseDocument checks for it.
ActionTimeline* LayoutReader::createTimelineFromText(const std::string& text) {
    std::string err;
    auto doc = parseDocument(text, &err);
    if (!doc) {
        lastError() = err;
        return nullptr;
    }
    Builder b;
    ActionTimeline* t = b.timeline(*doc);
    if (!t) lastError() = b.error;
    return t;
}

}  // namespace eng::ui
