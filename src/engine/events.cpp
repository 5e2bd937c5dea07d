/*
 * Appends events in order and hands them over together, leaving the log empty.
 */
#include "engine/events.h"

#include <nlohmann/json.hpp>
#include <utility>

// Defined here because the header only forward-declares the json type.
EventLog::EventLog() = default;
EventLog::~EventLog() = default;

void EventLog::push(nlohmann::json event) { events_.push_back(std::move(event)); }

std::vector<nlohmann::json> EventLog::take() { return std::exchange(events_, {}); }
