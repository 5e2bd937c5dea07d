/*
 * Holds events in a queue that drops its oldest entry when full and is emptied by each take.
 */
#include "engine/events.h"

#include <nlohmann/json.hpp>
#include <utility>

// Defined here because the header only forward-declares the JSON type.
EventLog::EventLog() = default;
EventLog::~EventLog() = default;

void EventLog::keep(bool on) {
    kept_ = on;
    if (!on) events_.clear();
}

void EventLog::push(nlohmann::json event) {
    if (!kept_) return;
    if (events_.size() == MAX_KEPT) events_.pop_front();
    events_.push_back(std::move(event));
}

std::vector<nlohmann::json> EventLog::take() {
    std::vector<nlohmann::json> out(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
}
