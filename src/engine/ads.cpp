/*
 * Loads and shows rewarded video ads and reports each step to the ad's callbacks and the
 * platform's event list. With a network set, requests and shows go to it and its queued answers
 * drive the ad; without one, a timer and a drawn test screen play both parts. An ad must be loaded
 * before each show, and one video runs at a time, held in video_ until it closes. update must keep
 * being called, as it sets the clock, delivers the answers and ends test loads and videos.
 */
#include "engine/ads.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/node.h"

AdService::AdService(Platform& platform, Node& overlay) : platform_(platform), overlay_(overlay) { buildOverlay(); }

// Both displays are built once and hidden, then handed to the overlay. The pointers kept here are
// used by later calls, so these nodes must stay in the overlay.
void AdService::buildOverlay() {
    auto banner = std::make_unique<Node>(NodeKind::Image, "adBannerObj");
    banner->size = {640, 90};
    banner->color = *parseColor("#f4f1ea");
    banner->blocker = true;
    banner->fill = true;
    banner->shown = false;
    auto bannerText = std::make_unique<Node>(NodeKind::Text, "adBannerText");
    bannerText->size = {600, 80};
    bannerText->fontSize = 24;
    bannerText->color = *parseColor("#6b6358");
    bannerText->text = "広告バナー（テスト表示）";
    banner->addChild(std::move(bannerText));
    bannerObj_ = overlay_.addChild(std::move(banner));

    auto video = std::make_unique<Node>(NodeKind::Image, "adVideoObj");
    video->size = {4000, 4000};
    video->color = {0.05f, 0.05f, 0.08f, 0.96f};
    video->blocker = true;
    video->fill = true;
    video->shown = false;
    // The "video": a screen with a play mark, where a real ad would play.
    auto screen = std::make_unique<Node>(NodeKind::Image, "adVideoScreenImg");
    screen->size = {560, 315};
    screen->pos = {0, -40};
    screen->radius = 18;
    screen->fill = true;
    screen->color = {0.16f, 0.18f, 0.26f, 1};
    auto play = std::make_unique<Node>(NodeKind::Image, "adVideoPlayImg");
    play->size = {120, 120};
    play->picture = "ui/video_play.svg";
    screen->addChild(std::move(play));
    // How far the video has played: a track along the screen's lower edge and its growing fill.
    auto track = std::make_unique<Node>(NodeKind::Image, "adVideoTrackImg");
    track->size = {VIDEO_BAR_WIDTH, 8};
    track->pos = {0, -130};
    track->radius = 4;
    track->fill = true;
    track->color = {1, 1, 1, 0.25f};
    screen->addChild(std::move(track));
    auto progress = std::make_unique<Node>(NodeKind::Image, "adVideoProgressImg");
    progress->size = {0, 8};
    // Zero width at the track's left edge, from where showProgress makes it grow.
    progress->pos = {-VIDEO_BAR_WIDTH * 0.5f, -130};
    progress->radius = 4;
    progress->fill = true;
    progress->color = *parseColor("#ffb347");
    videoProgressImg_ = screen->addChild(std::move(progress));
    video->addChild(std::move(screen));
    auto title = std::make_unique<Node>(NodeKind::Text, "adVideoTitleText");
    title->size = {560, 120};
    title->pos = {0, 200};
    title->fontSize = 30;
    title->bold = true;
    title->text = "動画広告（テスト表示）";
    video->addChild(std::move(title));
    auto count = std::make_unique<Node>(NodeKind::Text, "adVideoCountText");
    count->size = {560, 100};
    count->pos = {0, -260};
    count->fontSize = 28;
    videoCountText_ = video->addChild(std::move(count));
    // The close button must stay the last child added to the video, because layout finds it with
    // children.back().
    auto close = std::make_unique<Node>(NodeKind::Button, "adVideoCloseBtn");
    close->size = {72, 72};
    close->pos = {250, 480};
    close->picture = "ui/btn_close.svg";
    close->action = "AD_CLOSE";
    video->addChild(std::move(close));
    videoObj_ = overlay_.addChild(std::move(video));
}

void AdService::layout(float canvasHeight) {
    // Positions are measured from the centre with y upwards, so this rests the banner on the
    // bottom edge. At a height of 1100 the banner's centre is at -505 and the close button at 480,
    // where it was built.
    bannerObj_->pos = {0, -canvasHeight * 0.5f + bannerObj_->size.y * 0.5f};
    if (Node* close = videoObj_->children.back().get()) close->pos = {250, canvasHeight * 0.5f - 70};
}

void AdService::event(const char* name) { platform_.events.push({{"type", "ad"}, {"event", name}}); }

void AdService::initialize(const std::function<void()>& done) {
    if (done) done();
}

void AdService::showBanner(const std::string& /*unit*/, const AdRequest& /*request*/) {
    if (network_) return;  // a network of rewarded videos only
    platform_.events.push({{"type", "banner"}});
    bannerObj_->shown = true;
}

std::shared_ptr<RewardedAd> AdService::createRewardedAd(const std::string& unit) {
    return std::make_shared<RewardedAd>(unit);
}

// Set the callbacks before calling: when the platform is not reachable, the failure is reported
// before this returns. Otherwise the result comes in a later update, and the ad is held weakly
// meanwhile, so its owner must keep it alive.
void AdService::load(const std::shared_ptr<RewardedAd>& ad, const AdRequest& /*request*/) {
    if (!ad) return;
    event("load");
    ad->loaded_ = false;
    if (platform_.reachable() && network_) {
        // Only the latest request is remembered, so an answer goes to the ad loaded last.
        asked_ = ad;
        network_->request();
        return;
    }
    if (platform_.reachable()) {
        pending_.push_back({ad, now_ + LOAD_SECONDS});
        return;
    }
    event("failed_to_load");
    if (ad->onAdFailedToLoad) ad->onAdFailedToLoad();
}

void AdService::show(const std::shared_ptr<RewardedAd>& ad) {
    if (!ad) return;
    // Refused if the ad is not loaded or another video is still running; the running one is not
    // disturbed.
    if (!ad->loaded_ || video_) {
        event("failed_to_show");
        if (ad->onAdFailedToShow) ad->onAdFailedToShow();
        return;
    }
    event("show");
    ad->loaded_ = false;  // a video is watched once
    video_ = ad;
    videoStart_ = now_;
    rewarded_ = false;
    // The network presents its own video, so the test screen stays hidden and the end arrives
    // through takeAnswer.
    if (network_) {
        network_->show();
        return;
    }
    videoObj_->shown = true;
    showProgress(0);
}

void AdService::takeAnswer(AdNetwork::Answer a) {
    switch (a) {
        case AdNetwork::Answer::Offered:
            if (auto ad = asked_.lock()) {
                ad->loaded_ = true;
                event("loaded");
                if (ad->onAdLoaded) ad->onAdLoaded();
            }
            break;
        case AdNetwork::Answer::Unavailable:
            // Ignored while a video runs, so the ad is not reported as failed in the middle of
            // being watched.
            if (auto ad = asked_.lock(); ad && !video_) {
                ad->loaded_ = false;
                event("failed_to_load");
                if (ad->onAdFailedToLoad) ad->onAdFailedToLoad();
            }
            break;
        case AdNetwork::Answer::Rewarded:
            // rewarded_ limits the reward to one for each show, even if the answer is repeated.
            if (video_ && !rewarded_) {
                rewarded_ = true;
                event("reward");
                if (video_->onUserEarnedReward) video_->onUserEarnedReward();
            }
            break;
        case AdNetwork::Answer::Closed: closeVideo(); break;
    }
}

void AdService::showProgress(double played) {
    const double left = VIDEO_SECONDS - played;
    // Rounds up, so the count reaches 0 only at the end; the small subtraction keeps 3.0000001
    // from showing as 4.
    videoCountText_->text = "あと" + std::to_string(static_cast<int>(std::ceil(left - 1e-6))) + "秒";
    const float w = VIDEO_BAR_WIDTH * static_cast<float>(std::clamp(played / VIDEO_SECONDS, 0.0, 1.0));
    videoProgressImg_->size.x = w;
    // The bar is placed by its centre, so it moves as it widens to keep its left end still. Half
    // played, it is half the track wide with its centre a quarter of the track left of the middle.
    videoProgressImg_->pos.x = (w - VIDEO_BAR_WIDTH) * 0.5f;
}

void AdService::closeVideo() {
    if (!video_) return;
    // video_ is emptied before the callback, so the callback may show another loaded ad, and a
    // second close does nothing. The local pointer keeps the ad alive until the callback returns.
    auto ad = std::move(video_);
    video_.reset();
    videoObj_->shown = false;
    event("closed");
    if (ad->onAdClosed) ad->onAdClosed();
}

void AdService::update(double now) {
    // Set first, so loads and shows started from the callbacks below are timed from this update.
    now_ = now;
    // The queue is swapped out before it is handled, so an answer that arrives during a callback
    // waits for the next update.
    for (AdNetwork::Answer a : std::exchange(answers_, {})) takeAnswer(a);
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].readyAt > now + 1e-6) {
            ++i;
            continue;
        }
        auto ad = pending_[i].ad.lock();
        // Removed before the callback runs, since that may call load and add to this list. The
        // index stays put because the next entry has moved into its place.
        pending_.erase(pending_.begin() + static_cast<long>(i));
        if (!ad) continue;
        ad->loaded_ = true;
        event("loaded");
        if (ad->onAdLoaded) ad->onAdLoaded();
    }
    // Only the test video ends by the clock; a network reports its own reward and close.
    if (video_ && !rewarded_ && !network_) {
        double left = VIDEO_SECONDS - (now - videoStart_);
        if (left <= 1e-6) {
            rewarded_ = true;
            event("reward");
            if (video_->onUserEarnedReward) video_->onUserEarnedReward();
            // Watched to the end: the video ends itself, so what the reward unlocks is seen.
            closeVideo();
        } else {
            showProgress(now - videoStart_);
        }
    }
}

// Drops everything under way without running any callback, not even onAdClosed. A network answer
// that comes afterwards finds no ad and has no effect until a new load or show.
void AdService::forgetScene() {
    pending_.clear();
    asked_.reset();
    if (video_) {
        video_.reset();
        videoObj_->shown = false;
    }
}
