#include "services/rewarded_video.h"

#include "engine/app.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace {

struct VideoSlot {
    SceneContext& ctx;
    std::string unit;
    const AdRequest& request;
    std::shared_ptr<RewardedAd>& slot;
    Node* waitObj;
    Node* btnObj;
    bool& rewardFlg;
};

void createAndLoad(const VideoSlot& v);

// Takes the slot by value: the coroutine is still suspended after the callback that started it has
// returned, so a reference could dangle.
Routine _waitConnectReward(VideoSlot v) {
    while (true) {
        co_await wait(2.0);
        if (v.ctx.platform.reachable()) {
            createAndLoad(v);
            co_return;
        }
    }
}

void createAndLoad(const VideoSlot& v) {
    v.slot = v.ctx.ads.createRewardedAd(v.unit);
    RewardedAd& ad = *v.slot;
    // The two nodes are the waiting sign and the button the window handed over: swapping them as the
    // video loads and closes is the one thing this service does to a window, and it does it for two
    // scenes' windows alike, so they stay plain nodes rather than a callback each.
    ad.onAdLoaded = [v] {
        v.waitObj->shown = false;
        v.btnObj->shown = true;
    };
    ad.onAdFailedToLoad = [v] { v.ctx.scene.routines.start(_waitConnectReward(v)); };
    ad.onAdFailedToShow = [] {};
    ad.onUserEarnedReward = [v] { v.rewardFlg = true; };
    ad.onAdClosed = [v] {
        v.waitObj->shown = true;
        v.btnObj->shown = false;
        createAndLoad(v);
    };
    // Loading comes last, so every handler is in place before a notification can arrive.
    v.ctx.ads.load(v.slot, v.request);
}

}  // namespace

void CreateAndLoadRewardedAd(SceneContext& ctx, const std::string& unit, const AdRequest& request,
                             std::shared_ptr<RewardedAd>& slot, Node* waitObj, Node* btnObj, bool& rewardFlg) {
    createAndLoad({ctx, unit, request, slot, waitObj, btnObj, rewardFlg});
}
