// Every script the game speaks: conversations, the accusation and the nine endings.
// Pages are separated by "###"; see the conversation player for the page commands.
#pragma once
#include <string>
#include <vector>

namespace MessageConst {

// The conversation script of a dialogue key ("MESS_3_1_A2"), or "" for an unknown key.
std::string retMessage(const std::string& messKbn);

// The accusation script for the accused person: pages "digit:text" joined by "###".
std::string retLierMessage(int pIndex, int hIndex);

// The ending script of a held item cut into pages ("digit$$$text" or a command page);
// one empty page for an unknown id.
std::vector<std::string> retEndingMessage(const std::string& itemName);

}  // namespace MessageConst
