// The base of the title's parts (the gallery, the reveal window). A part binds its own nodes and
// settings as it is built (see engine/bound_nodes.h), answers its own rows of the scene's action
// table, and reaches the controller for the sounds, the save store and the other parts.
#pragma once
#include "engine/action_table.h"
#include "engine/bound_nodes.h"

class TitleMgr;
using TitleActions = ActionTable<TitleMgr>;

class TitlePart : public BoundNodes {
public:
    TitleMgr& t;

protected:
    explicit TitlePart(TitleMgr& mgr);
};
