// No tap falls through: for a short time after a blocker (a window, a dialog, an offer, the fade)
// appears, taps land nowhere. A player tapping quickly through a conversation, or double-tapping a
// button that opens a dialog, would otherwise answer the dialog with a tap meant for what was there
// before. The guard only swallows taps; it delays nothing.
#pragma once
#include <unordered_map>
#include <vector>

class Node;

class TapGuard {
public:
    void setSeconds(double s) { seconds_ = s; }
    double seconds() const { return seconds_; }
    // Notes which blockers are visible now; a blocker not seen visible before appeared at `now`.
    void track(const std::vector<const Node*>& roots, double now);
    // Forgets every blocker and takes the visible ones as long shown (a new scene's first look is not
    // something that just opened).
    void reset(const std::vector<const Node*>& roots);
    // Whether a tap at `now` is swallowed: some visible blocker appeared less than the guard time ago.
    bool guarded(double now) const;

private:
    double seconds_ = 0;
    std::unordered_map<const Node*, double> shownAt_;
};
