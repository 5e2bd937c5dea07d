// The base of the exploration scene's windows. A window binds its own nodes and settings as it is
// built (see engine/bound_nodes.h), answers its own rows of the scene's action table, and reaches the
// controller for the run, the sounds and the flows that cross windows.
#pragma once
#include <memory>

#include "engine/action_table.h"
#include "engine/bound_nodes.h"

class GameMgr;
using GameActions = ActionTable<GameMgr>;

// The title's and the ending's parts (title_part.h, ending_part.h) have the same shape; each scene keeps
// a base of its own so that its parts name their controller as the scene's code does (g, t, e) and
// each base carries its scene's own helpers (seqOf here, the setting pictures there).
class GamePart : public BoundNodes {
public:
    GameMgr& g;

protected:
    explicit GamePart(GameMgr& mgr);
    // A fresh sequence on the scene's tweens, after killing the node's running ones.
    std::shared_ptr<Sequence> seqOf(Node* n) const;
};
