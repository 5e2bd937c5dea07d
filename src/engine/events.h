// Platform events of a run (sound, url, share, banner, ad, screenshot, scene), kept for the driver's
// `events` command: one JSON object each.
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

class EventLog {
public:
    void push(nlohmann::json event) { events_.push_back(std::move(event)); }
    std::vector<nlohmann::json> take() { return std::exchange(events_, {}); }
    const std::vector<nlohmann::json>& peek() const { return events_; }

private:
    std::vector<nlohmann::json> events_;
};
