// Binding a controller's fields to its scene's nodes and settings with the name written once:
//
//     struct MenuWindow : BoundNodes {
//         BOUND_NODE(winMenuObj);             // Node* const winMenuObj = the node "winMenuObj"
//         BOUND_NODES(hintHintTexts, 3);      // "hintHintTexts[0]" .. "hintHintTexts[2]"
//         BOUND_COLOR(CL_WHITE_A);            // the colour setting "CL_WHITE_A"
//     };
//
// A part of a list entry (a map button, a gallery row) binds under its entry's name as a prefix:
// with the prefix "mapPlaceMgrArray[3].", BOUND_NODE(placeNameText) binds "mapPlaceMgrArray[3].placeNameText".
//
// The fields are bound as the object is built, in declaration order, so BoundNodes must be a base
// (it is built first). A missing node or setting throws SceneError naming the scene file and the name.
#pragma once
#include <string>
#include <vector>

#include "engine/scene.h"

class BoundNodes {
protected:
    explicit BoundNodes(const Scene& scene, std::string prefix = {}) : boundScene(scene), boundPrefix(std::move(prefix)) {}

    Node* bindNode(const char* name) const { return &boundScene.node(boundPrefix + name); }
    std::vector<Node*> bindNodes(const char* name, int count) const {
        std::vector<Node*> out;
        for (int i = 0; i < count; ++i) out.push_back(&boundScene.node(boundPrefix + name + "[" + std::to_string(i) + "]"));
        return out;
    }
    // A picture list of exactly `count` entries.
    std::vector<std::string> bindPictures(const char* name, size_t count) const {
        std::vector<std::string> out = boundScene.list(name);
        if (out.size() != count)
            throw SceneError(boundScene.file.string() + ": setting \"" + name + "\" needs " + std::to_string(count) +
                             " pictures");
        return out;
    }

    const Scene& boundScene;
    const std::string boundPrefix;
};

#define BOUND_NODE(field) Node* const field = bindNode(#field)
#define BOUND_NODES(field, count) const std::vector<Node*> field = bindNodes(#field, count)
#define BOUND_COLOR(field) const Color field = boundScene.color(#field)
#define BOUND_TEXT(field) const std::string field = boundScene.text(#field)
#define BOUND_PICTURES(field, count) const std::vector<std::string> field = bindPictures(#field, count)
