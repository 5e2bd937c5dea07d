// The game's share: the same text, link and picture from the title and from the ending.
#pragma once

struct SceneContext;

// Hands the share sheet the share text followed by SHARE_LINK, an empty link field and the path of
// icon.png in the data folder (the title copies it there on the first start).
void openShareSheet(SceneContext& ctx);
