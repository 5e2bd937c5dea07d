// The advertising service. No ad network exists on desktop, so it is simulated: a rewarded video loads
// 1.0 s after it is asked while the network is reachable and fails at once while it is not; showing one
// covers the screen with a video panel, a 5 s countdown and a progress bar; at the end the reward is
// earned and the video closes itself, so that what it unlocks is seen; its close
// button (action AD_CLOSE) is there from the start, and closing early earns nothing. The banner is a
// strip at the bottom edge. Notifications run on the frame loop, in update().
//
// Where a real ad network is given (a web page with the ad placement API), rewarded videos come from
// it instead: it is asked for one at each load and plays it itself; there is no banner and no panel
// of ours. Its answers may come at any time and are taken in update(), as the simulation's are.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Node;
#include "engine/platform.h"

struct AdRequest {};

// A real network's rewarded videos. request() asks for one video; the network answers through the
// service it was given: offered() (one is ready to show) or unavailable(). show() plays the offered
// one; then rewarded() if it was watched to its reward, and closed() when it is over either way.
class AdNetwork {
public:
    enum class Answer { Offered, Unavailable, Rewarded, Closed };
    virtual ~AdNetwork() = default;
    virtual void request() = 0;
    virtual void show() = 0;
};

class RewardedAd {
public:
    explicit RewardedAd(std::string unit) : unit(std::move(unit)) {}
    std::string unit;
    std::function<void()> onAdLoaded, onAdFailedToLoad, onAdFailedToShow, onUserEarnedReward, onAdClosed;
    bool isLoaded() const { return loaded_; }

private:
    friend class AdService;
    bool loaded_ = false;
};

class AdService {
public:
    static constexpr double LOAD_SECONDS = 1.0;
    static constexpr double VIDEO_SECONDS = 5.0;
    static constexpr float VIDEO_BAR_WIDTH = 500;

    AdService(Platform& platform, Node& overlay);

    void initialize(const std::function<void()>& done);
    void setAppMuted(bool muted) { muted_ = muted; }

    // A banner of the standard size at the bottom of the screen; it stays for the whole run.
    void showBanner(const std::string& unit, const AdRequest& request);
    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unit);
    void load(const std::shared_ptr<RewardedAd>& ad, const AdRequest& request);
    void show(const std::shared_ptr<RewardedAd>& ad);
    // The video panel's close button.
    // Closed by its button (earning nothing before the end), or by itself once watched to the end.
    void closeVideo();
    bool videoShowing() const { return static_cast<bool>(video_); }

    // From now on rewarded videos come from `network` (which must outlive the service), and no
    // banner shows.
    void useNetwork(AdNetwork* network) { network_ = network; }
    // An answer of the network, taken at the next update().
    void networkAnswer(AdNetwork::Answer a) { answers_.push_back(a); }

    void update(double now);
    // Bottom edge of the canvas, in canvas units, for placing the banner.
    void layout(float canvasHeight);
    // Ads of a scene that has gone must not call back into it.
    void forgetScene();

private:
    struct PendingLoad {
        std::weak_ptr<RewardedAd> ad;
        double readyAt;
    };
    void event(const char* name);
    void buildOverlay();
    void takeAnswer(AdNetwork::Answer a);

    Platform& platform_;
    Node& overlay_;
    Node* videoObj_ = nullptr;
    Node* videoCountText_ = nullptr;
    Node* videoProgressImg_ = nullptr;
    void showProgress(double played);  // the countdown and the progress bar
    Node* bannerObj_ = nullptr;
    bool muted_ = false;
    std::vector<PendingLoad> pending_;
    std::shared_ptr<RewardedAd> video_;
    double videoStart_ = 0;
    bool rewarded_ = false;
    double now_ = 0;
    AdNetwork* network_ = nullptr;
    std::weak_ptr<RewardedAd> asked_;  // the video asked of the network
    std::vector<AdNetwork::Answer> answers_;
};
