/*
 * Turns a JSON scene file into a Scene and answers lookups by node name and by setting.
 * loadScene() reads the file, lays the settings pieces over its own settings, converts audio and
 * keys, then lets a Loader build the node tree recursively, swapping includes for the files they
 * point to. index() comes last, since the lookup map holds raw pointers into the finished tree
 * that `root` owns. Faults in the file's content end the load with a SceneError, so a caller gets
 * a whole scene or none.
 */
#include "engine/scene.h"

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/file_read.h"
#include "engine/node.h"

using nlohmann::json;

namespace {

// Far above any scene of ours (the largest file is some 50 KB, the deepest tree a dozen levels), far
// below what would exhaust memory or the stack.
constexpr size_t kMaxJsonBytes = 4u << 20;
// The root has depth 0, so depths 0 to 64 pass and a node at 65 stops the load.
constexpr int kMaxDepth = 64;

// A JSON file of a scene, with comments; `fail` is told why it cannot be had (and throws).
json readJson(const std::filesystem::path& p, const std::function<void(const std::string& why)>& fail) {
    FileBytes f = readFileCapped(p, kMaxJsonBytes);
    // `fail` has to throw: if it returned, the parse below would run on the bytes of a failed
    // read.
    if (!f.ok()) fail(f.error);
    try {
        return json::parse(f.bytes, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {  // bad syntax, or a number too large to hold
        fail(std::string("is not valid JSON: ") + e.what());
    }
    // Reached only if `fail` returns; it gives that path a value.
    return {};
}

}  // namespace

// Accepts a colour text or a list of 3 or 4 numbers. Alpha starts at 1, so [1, 0.5, 0] becomes (1,
// 0.5, 0, 1). Anything else gives nullopt, and the callers here turn that into an error naming the
// setting or node.
std::optional<Color> colorFromJson(const json& j) {
    if (j.is_string()) return parseColor(j.get<std::string>());
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return std::nullopt;
            v[i] = j[i].get<float>();
        }
        return Color{v[0], v[1], v[2], v[3]};
    }
    return std::nullopt;
}

// Starts with an empty object, so a scene whose file has no settings answers "no setting" instead
// of following a null pointer.
Scene::Scene() : settings_(std::make_unique<json>(json::object())) {}

// Defined here because unique_ptr needs the full json and Node types to delete them. Members go in
// reverse order of declaration: the name map and settings first, then tweens and routines, and
// later the nodes. What a routine destroys on its way out can thus still point at nodes, but must
// not look up names or settings.
Scene::~Scene() = default;

// Copies the whole object. References handed out earlier by setting() point into the old values
// and must not be used afterwards.
void Scene::setSettings(const json& settings) { *settings_ = settings; }

// Finds by name or alias, as of the last index() call; nullptr when there is none.
Node* Scene::find(const std::string& nodeName) const {
    auto it = byName_.find(nodeName);
    return it == byName_.end() ? nullptr : it->second;
}

void Scene::fail(const std::string& what) const {
    throw SceneError(file.string() + ": " + what);
}

Node& Scene::node(const std::string& nodeName) const {
    Node* n = find(nodeName);
    if (!n) fail("no node named \"" + nodeName + "\"");
    return *n;
}

// The base of the checked getters: it settles that the key exists, they check its type. The
// reference stays good until the settings are replaced.
const json& Scene::setting(const std::string& key) const {
    auto it = settings_->find(key);
    if (it == settings_->end()) fail("no setting \"" + key + "\"");
    return *it;
}

Color Scene::color(const std::string& key) const {
    auto c = colorFromJson(setting(key));
    if (!c) fail("setting \"" + key + "\" is not a colour");
    return *c;
}

std::string Scene::text(const std::string& key) const {
    const json& j = setting(key);
    if (!j.is_string()) fail("setting \"" + key + "\" is not a text");
    return j.get<std::string>();
}

// The default covers a missing key only: a key present with null is an error. Integers count as
// numbers, so 3 gives 3.0.
double Scene::numberOr(const std::string& key, double def) const {
    if (!settings_->contains(key)) return def;
    const json& j = setting(key);
    if (!j.is_number()) fail("setting \"" + key + "\" is not a number");
    return j.get<double>();
}

// An empty list is valid and gives an empty vector; one element of another type fails the whole
// call.
std::vector<std::string> Scene::list(const std::string& key) const {
    const json& j = setting(key);
    if (!j.is_array()) fail("setting \"" + key + "\" is not a list");
    std::vector<std::string> out;
    for (const auto& e : j) {
        if (!e.is_string()) fail("setting \"" + key + "\" holds a value that is not a text");
        out.push_back(e.get<std::string>());
    }
    return out;
}

std::vector<Color> Scene::colorList(const std::string& key) const {
    const json& j = setting(key);
    if (!j.is_array()) fail("setting \"" + key + "\" is not a list");
    std::vector<Color> out;
    for (const auto& e : j) {
        auto c = colorFromJson(e);
        if (!c) fail("setting \"" + key + "\" holds a value that is not a colour");
        out.push_back(*c);
    }
    return out;
}

// Clears first so that no pointer to a removed node stays behind. Names and aliases share the map,
// and on a clash the node visited later wins. loadScene() refuses such clashes, but nodes added or
// renamed afterwards are not checked here.
void Scene::index() {
    byName_.clear();
    if (root) forEachNode(*root, [&](Node& n) {
        if (!n.name.empty()) byName_[n.name] = &n;
        if (!n.alias.empty()) byName_[n.alias] = &n;
    });
}

namespace {

// The "audio" section: "channels", each {"clip": name, "volume": v} (both optional: no clip, full
// volume), then "clips" for the shared channel, each a name or {"clip": name, "volume": v}. A volume
// is a number from 0 to 1; anything else stops the load naming the file and the entry.
AudioConfig readAudio(const json& a, const std::filesystem::path& file) {
    auto fail = [&](const std::string& where, const std::string& what) {
        throw SceneError(file.string() + ": \"audio\"" + where + ": " + what);
    };
    // A missing list counts as empty. The contains() test must come first, because operator[] on a
    // const json object is undefined for a missing key.
    auto list = [&](const char* key) {
        if (!a.contains(key)) return json::array();
        if (!a[key].is_array()) fail(std::string(".") + key, "must be a list");
        return a[key];
    };
    // One entry of either list, checked; `where` names it, as in ."clips"[3].
    auto entry = [&](const json& e, const std::string& where, bool bareNameAllowed) {
        AudioClipConfig out;
        // A bare name leaves the volume unset, which differs from a volume of 1: the clips list
        // passes that on as it is.
        if (bareNameAllowed && e.is_string()) {
            out.clip = e.get<std::string>();
            return out;
        }
        if (!e.is_object()) fail(where, bareNameAllowed ? "must be a clip name or an object" : "must be an object");
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() == "clip") {
                if (!it->is_string()) fail(where, "\"clip\" must be a text");
                out.clip = it->get<std::string>();
            } else if (it.key() == "volume") {
                // The type test stands first because get<double>() throws on a value that is not a
                // number.
                if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 1)
                    fail(where, "\"volume\" must be a number from 0 to 1, not " + it->dump());
                out.volume = it->get<float>();
            } else {
                fail(where, "unknown key \"" + it.key() + "\"");
            }
        }
        // Reached by object entries. In the clips list they need a clip, while a channel may be
        // just {"volume": 0.5}, which gives an empty clip name at 0.5.
        if (bareNameAllowed && out.clip.empty()) fail(where, "names no clip");
        return out;
    };
    // contains() is false on a value that is not an object, so without this test "audio": 5 would
    // load as two empty lists.
    if (!a.is_object()) fail("", "must be an object");
    AudioConfig config;
    const json channels = list("channels"), clips = list("clips");
    for (size_t i = 0; i < channels.size(); ++i) {
        AudioClipConfig c = entry(channels[i], ".\"channels\"[" + std::to_string(i) + "]", false);
        config.channels.push_back({c.clip, c.volume.value_or(1.0f)});
    }
    for (size_t i = 0; i < clips.size(); ++i)
        config.clips.push_back(entry(clips[i], ".\"clips\"[" + std::to_string(i) + "]", true));
    return config;
}

// The state of one load, shared by the whole recursion. `names` spans the scene file and its
// includes, so a file included twice clashes on its fixed names; names starting with "." stay
// apart if the two places have different named ancestors.
struct Loader {
    const std::filesystem::path& file;
    const SceneLoadOptions& options;
    std::set<std::string> names;
    // A deque, because push_back leaves references to its elements valid: build() still holds a
    // reference into one file while its children add more.
    std::deque<json> included;  // the included files, read once and built from in place

    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        throw SceneError(file.string() + ": node " + path + ": " + what);
    }

    // A single number fills both axes: "scale": 2 gives {2, 2}. The same holds for pos and size.
    Vec2 vec(const json& j, const std::string& path, const char* key) const {
        if (j.is_number()) return {j.get<float>(), j.get<float>()};
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            fail(path, std::string("\"") + key + "\" must be [x, y]");
        return {j[0].get<float>(), j[1].get<float>()};
    }

    // {"include": "game/map_window.json"} stands for the node in that file (relative to the scene file).
    const json& resolve(const json& j, const std::string& parentPath, int depth) {
        // Follows a chain of includes until a real node turns up. Paths start from the scene
        // file's folder even when the include stands inside an included file.
        if (!j.is_object() || !j.contains("include")) return j;
        if (j.size() != 1 || !j["include"].is_string()) fail(parentPath, "an include holds only the file name");
        // This counts files that consist of nothing but another include: depths 0 to 8 allow nine
        // in a row, which also ends a file that includes itself. A loop that runs through
        // "children" starts again at 0 for each node and is stopped by kMaxDepth instead.
        if (depth > 8) fail(parentPath, "includes nest too deep");
        std::filesystem::path inc = file.parent_path() / j["include"].get<std::string>();
        included.push_back(readJson(inc, [&](const std::string& why) {
            fail(parentPath.empty() ? "(root)" : parentPath, "included file " + inc.string() + " " + why);
        }));
        return resolve(included.back(), parentPath, depth + 1);
    }

    // Builds one node and, through itself, its subtree. `parentPath` serves the error messages;
    // `scopeName` is the nearest named ancestor, put before a name that starts with ".".
    std::unique_ptr<Node> build(const json& raw, const std::string& parentPath, const std::string& scopeName, int depth) {
        if (depth > kMaxDepth) fail(parentPath, "nodes nest more than " + std::to_string(kMaxDepth) + " deep");
        const json& j = resolve(raw, parentPath, 0);
        if (!j.is_object()) fail(parentPath, "a child is not an object");
        static const std::set<std::string> known{
            "type", "name", "pos", "size", "scale", "rotation", "shown", "color", "picture", "fill", "radius",
            "blocker", "clip", "bleed", "text", "fontSize", "bold", "align", "valign", "lineSpacing", "action", "children",
            "comment", "alias"};
        // Checked ahead of the value() calls below, which throw a json exception on a wrong type
        // and stand outside the try block that translates it.
        for (const char* key : {"name", "type", "alias"})
            if (j.contains(key) && !j[key].is_string())
                fail(parentPath.empty() ? "(root)" : parentPath + "/...", std::string("\"") + key + "\" is not a text");
        std::string rawName = j.value("name", "");
        std::string name = rawName;
        if (!rawName.empty() && rawName[0] == '.') name = scopeName + rawName;
        std::string path = parentPath.empty() ? (name.empty() ? "(root)" : name)
                                              : parentPath + "/" + (name.empty() ? "(unnamed)" : name);
        // A misspelt key stops the load instead of being ignored, so a new node key must be added
        // to `known` as well as read below.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) fail(path, "unknown key \"" + it.key() + "\"");

        std::string type = j.value("type", "panel");
        NodeKind kind;
        if (type == "panel") kind = NodeKind::Panel;
        else if (type == "image") kind = NodeKind::Image;
        else if (type == "text") kind = NodeKind::Text;
        else if (type == "button") kind = NodeKind::Button;
        else fail(path, "unknown type \"" + type + "\"");

        // Names and aliases draw on one set because index() puts both in one map. An alias equal
        // to its own node's name is refused too. An alias is taken as written, without the "."
        // scoping.
        if (!name.empty() && !names.insert(name).second) fail(path, "the name \"" + name + "\" is used twice");
        auto node = std::make_unique<Node>(kind, name);
        node->alias = j.value("alias", "");
        if (!node->alias.empty() && !names.insert(node->alias).second)
            fail(path, "the name \"" + node->alias + "\" is used twice");
        try {
            // These three and the colour keep the Node's own defaults when missing; the other keys
            // get their defaults from the value() calls here.
            if (j.contains("pos")) node->pos = vec(j["pos"], path, "pos");
            if (j.contains("size")) node->size = vec(j["size"], path, "size");
            if (j.contains("scale")) node->scale = vec(j["scale"], path, "scale");
            node->rotation = j.value("rotation", 0.0f);
            node->shown = j.value("shown", true);
            if (j.contains("color")) {
                auto c = colorFromJson(j["color"]);
                if (!c) fail(path, "\"color\" is not a colour");
                node->color = *c;
            }
            node->picture = j.value("picture", "");
            // Without the key, images and buttons are filled, panels and texts are not.
            node->fill = j.value("fill", kind == NodeKind::Image || kind == NodeKind::Button);
            node->radius = j.value("radius", 0.0f);
            node->blocker = j.value("blocker", false);
            node->clip = j.value("clip", false);
            node->bleed = j.value("bleed", false);
            node->text = j.value("text", "");
            node->fontSize = j.value("fontSize", 28.0f);
            node->bold = j.value("bold", false);
            std::string align = j.value("align", "center");
            if (align == "left") node->align = HAlign::Left;
            else if (align == "right") node->align = HAlign::Right;
            else if (align == "center") node->align = HAlign::Center;
            else fail(path, "unknown align \"" + align + "\"");
            std::string valign = j.value("valign", "middle");
            if (valign == "top") node->valign = VAlign::Top;
            else if (valign == "bottom") node->valign = VAlign::Bottom;
            else if (valign == "middle") node->valign = VAlign::Middle;
            else fail(path, "unknown valign \"" + valign + "\"");
            node->lineSpacing = j.value("lineSpacing", 1.35f);
            node->action = j.value("action", "");
        } catch (const json::exception& e) {
            fail(path, std::string("a value has the wrong type (") + e.what() + ")");
        }
        if (!node->action.empty() && kind != NodeKind::Button) fail(path, "only buttons have an action");
        // An empty acceptsAction turns the check off; calling it would throw.
        if (kind == NodeKind::Button && !node->action.empty() && options.acceptsAction &&
            !options.acceptsAction(node->action))
            fail(path, "unknown tap action \"" + node->action + "\"");
        // With an error code, a file system failure counts as "not found" and is reported with the
        // node path, where the other overload would throw its own exception. An empty imagesDir
        // skips the check.
        std::error_code ec;
        if (!node->picture.empty() && !options.imagesDir.empty() &&
            !std::filesystem::is_regular_file(options.imagesDir / node->picture, ec))
            fail(path, "picture \"" + node->picture + "\" not found in " + options.imagesDir.string());

        // A scoped name becomes the scope in turn: ".c" under ".b" under "a" ends up as "a.b.c".
        // An unnamed node hands its own scope on.
        std::string childScope = name.empty() ? scopeName : name;
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail(path, "\"children\" must be a list");
            for (const auto& c : j["children"]) node->addChild(build(c, path, childScope, depth + 1));
        }
        return node;
    }
};

}  // namespace

std::unique_ptr<Scene> loadScene(const std::string& sceneName, const std::filesystem::path& file,
                                 const SceneLoadOptions& options) {
    // The comparison relies on the exact words "is missing" from the file reader; with other
    // wording the reason is shown as it came.
    json j = readJson(file, [&](const std::string& why) {
        throw SceneError("scene file " + file.string() + " (" + sceneName + ") " +
                         (why == "is missing" ? "is missing or unreadable" : why));
    });
    if (!j.is_object() || !j.contains("root")) throw SceneError(file.string() + ": no \"root\" node");
    // Settings may also come in pieces: "settingsIncludes": ["game/colours.json", ...] merge in order.
    if (j.contains("settings") && !j["settings"].is_object())
        throw SceneError(file.string() + ": \"settings\" must be an object");
    if (j.contains("settingsIncludes")) {
        if (!j["settingsIncludes"].is_array()) throw SceneError(file.string() + ": \"settingsIncludes\" must be a list");
        for (const auto& inc : j["settingsIncludes"]) {
            if (!inc.is_string()) throw SceneError(file.string() + ": \"settingsIncludes\" holds a value that is not a text");
            std::filesystem::path p = file.parent_path() / inc.get<std::string>();
            json part = readJson(p, [&](const std::string& why) {
                throw SceneError(file.string() + ": settings file " + p.string() + " " + why);
            });
            if (!part.is_object()) throw SceneError(p.string() + ": must be an object of settings");
            // Replaces whole values without merging inside them. Later pieces win over earlier
            // ones and over the scene file's own settings: {"a": 1} there and {"a": 2} in a piece
            // gives 2. If the file has no "settings", the first write creates the object.
            for (auto it = part.begin(); it != part.end(); ++it) j["settings"][it.key()] = it.value();
        }
    }
    auto scene = std::make_unique<Scene>();
    scene->name = sceneName;
    scene->file = file;
    if (j.contains("settings")) {
        if (!j["settings"].is_object()) throw SceneError(file.string() + ": \"settings\" must be an object");
        scene->setSettings(j["settings"]);
    }
    if (j.contains("audio")) scene->audio = readAudio(j["audio"], file);
    if (j.contains("keys")) {
        try {
            // KeyMap reports faults as invalid_argument; they are rethrown as SceneError so that
            // the message names the file.
            scene->keys = KeyMap::fromJson(j["keys"], options.acceptsAction);
        } catch (const std::invalid_argument& e) {
            throw SceneError(file.string() + ": " + e.what());
        }
    }
    // Nodes copy their texts out of the JSON, so the loader and its included files can go when
    // this function returns.
    Loader loader{file, options, {}, {}};
    scene->root = loader.build(j["root"], "", "", 0);
    scene->index();
    return scene;
}
