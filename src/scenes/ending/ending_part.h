// The base of the ending's parts (the alien's stage, the speech panel, the result panel). A part binds
// its own nodes and settings as it is built (see engine/bound_nodes.h), answers its own rows of the
// scene's action table, and reaches the controller for the held item, the sounds and the other parts.
#pragma once
#include <string>
#include <vector>

#include "engine/action_table.h"
#include "engine/bound_nodes.h"

class EndingMgr;
struct SceneContext;
using EndingActions = ActionTable<EndingMgr>;

// Pictures named in the scene's settings, checked as the loader checks those of the nodes: a missing
// file, or a list of the wrong length, throws SceneError naming the scene file and the setting.
std::string settingPicture(const SceneContext& ctx, const char* key);
std::vector<std::string> settingPictures(const SceneContext& ctx, const char* key, size_t atLeast, size_t atMost);

class EndingPart : public BoundNodes {
public:
    EndingMgr& e;

protected:
    explicit EndingPart(EndingMgr& mgr);
    std::string picture(const char* key) const;  // settingPicture of this scene
    std::vector<std::string> pictures(const char* key, size_t atLeast, size_t atMost) const;
};
