// Which script a townsperson says now: the story's selection tables over the run state.
#pragma once
#include <string>

class RunState;

struct ConversationContext {
    int currentPlaceIndex = 7;
    int selHumanIndex = 0;
    int dayCount = 0;
    bool isHiru = true;
};

// May set "DATA_PROPOSE_FAIL" through run.updateFlg (the suitor's give-up script).
std::string retConversation(const ConversationContext& ctx, RunState& run);
