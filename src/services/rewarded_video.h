// The one rewarded video a scene keeps loaded. Its notifications only touch the scene's two
// interface objects or raise the scene's reward flag: loaded shows the button and hides the waiting
// sign, closed does the reverse and loads the next video, a failed load retries every 2 s until the
// device reports network reachability.
#pragma once
#include <memory>
#include <string>

#include "engine/ads.h"

struct SceneContext;
class Node;

// `slot`, `request` and `rewardFlg` belong to the controller and must live as long as its scene.
void CreateAndLoadRewardedAd(SceneContext& ctx, const std::string& unit, const AdRequest& request,
                             std::shared_ptr<RewardedAd>& slot, Node* waitObj, Node* btnObj, bool& rewardFlg);
