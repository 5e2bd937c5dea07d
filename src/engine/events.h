// Platform events of a run (sound, url, share, banner, ad, screenshot, scene), kept for the driver's
// `events` command: one JSON object each. Only a run that something reads them from keeps them (a
// script, the browser's test page, a test), and even then only the newest MAX_KEPT: a window left
// running for days, or a soak, must not grow with every tap.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <cstddef>
#include <deque>
#include <vector>

class EventLog {
public:
    static constexpr size_t MAX_KEPT = 4096;

    EventLog();
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Kept from the start; a face where nothing reads them turns this off.
    void keep(bool on);
    void push(nlohmann::json event);
    std::vector<nlohmann::json> take();

private:
    bool kept_ = true;
    std::deque<nlohmann::json> events_;
};
