// The base of the exploration scene's windows. A window binds its own nodes and settings as it is
// built (see engine/bound_nodes.h), answers its own rows of the scene's action table, and reaches the
// controller for the run, the sounds and the flows that cross windows.
#pragma once
#include <memory>

#include "engine/action_table.h"
#include "engine/bound_nodes.h"

class GameMgr;
using GameActions = ActionTable<GameMgr>;

class GamePart : public BoundNodes {
public:
    GameMgr& g;

protected:
    explicit GamePart(GameMgr& mgr);
    // A fresh sequence on the scene's tweens, after killing the node's running ones.
    std::shared_ptr<Sequence> seqOf(Node* n) const;
};
