// Real time turned into whole frames of game time, for the window's loop.
//
// The loop says how long it means to sleep before each step; the time that actually passed is owed
// to the game and paid out in whole frames of 1/60 s, the remainder carried to the next step. A
// planned sleep is paid in full, however long (an idle screen sleeps half a second and then runs its
// thirty frames at once). Only time beyond the plan is a stall (a slow frame, a laptop waking from
// sleep), and of a stall at most MAX_LAG is caught up: game time never runs ahead of real time and
// never falls behind it by more than MAX_LAG.
#pragma once

class FrameClock {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    static constexpr double MAX_LAG = 0.25;

    // `planned`: how long the loop meant to sleep before this step; `elapsed`: the real time since the
    // last step. Returns how many frames are due now.
    int step(double planned, double elapsed);
    // Real time owed to the game that does not make a whole frame yet.
    double owed() const { return owed_; }
    // How long until the next frame is due.
    double untilNextFrame() const { return FRAME_SECONDS - owed_; }
    // Forgets what is owed (after a pause: the time away is not game time).
    void reset() { owed_ = 0; }

private:
    double owed_ = 0;
};
