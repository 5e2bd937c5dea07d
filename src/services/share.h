// The game's share and its link buttons: the same from the title and from the ending.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct SceneContext;
class Node;

// Hands the share sheet the share text followed by SHARE_LINK (empty: the page's own address on the
// web, no link elsewhere), an empty link field and the path of icon.png in the data folder (the
// title copies it there on the first start).
void openShareSheet(SceneContext& ctx);

// The setting that holds the review link: the phone store's page (URL_REVIEW), or on a desktop
// players' build the project's page (URL_MAKER_PAGE), as there is no store to review the game in.
const char* reviewLinkSetting(const SceneContext& ctx);

// A link setting's text; empty when it is missing or not configured.
std::string linkSetting(const SceneContext& ctx, const char* key);

// A button that would open a page nobody has configured is not shown: each (action, setting) pair
// hides the buttons under `root` with that action while the setting is empty, then `row` (the
// buttons' panel) spreads the ones left so that no gap remains, within `maxWidth`.
void hideUnconfiguredLinks(SceneContext& ctx, Node& root, const std::vector<std::pair<const char*, const char*>>& links,
                           Node* row, float gap, float maxWidth);
