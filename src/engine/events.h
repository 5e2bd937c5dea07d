// Platform events of a run (sound, url, share, banner, ad, screenshot, scene), kept for the driver's
// `events` command: one JSON object each.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

class EventLog {
public:
    EventLog();
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void push(nlohmann::json event);
    std::vector<nlohmann::json> take();

private:
    std::vector<nlohmann::json> events_;
};
