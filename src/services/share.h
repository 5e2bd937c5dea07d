// The game's share and review link: the same from the title and from the ending.
#pragma once

struct SceneContext;

// Hands the share sheet the share text followed by SHARE_LINK, an empty link field and the path of
// icon.png in the data folder (the title copies it there on the first start).
void openShareSheet(SceneContext& ctx);

// The setting that holds the review link: the phone store's page (URL_REVIEW), or on a desktop
// players' build the project's page (URL_MAKER_PAGE), as there is no store to review the game in.
const char* reviewLinkSetting(const SceneContext& ctx);
