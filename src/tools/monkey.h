// The random-tap soak: `hoshifuru --headless --monkey N --seed S`. It taps a random reachable button
// of the current scene (buttons not tapped yet are likelier, and so are those that move the run's
// story goal on: see monkey_story.h), waits a random 0-3 s, now and then turns
// the network off or on, and goes on across scenes and runs. After every step it checks that the game
// still holds together (see monkey.cpp), and at the end prints what it reached. The same seed gives the
// same run.
#pragma once
#include <cstdint>
#include <ostream>

class App;

struct MonkeyOptions {
    long long taps = 0;
    uint64_t seed = 1;
};

// Returns the exit status: 0, or 1 when some check failed.
int runMonkey(App& app, const MonkeyOptions& options, std::ostream& out);
