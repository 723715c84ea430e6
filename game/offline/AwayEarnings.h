#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the gym earns while nobody plays: only the grocery machines, which pay into the
// wallet on their own once running, and only for a limited stretch of time away.
namespace AwayEarnings {

// One bought machine as a new session starts it: its payout and its period.
struct MachinePayout {
    int valueToDrop = 0;
    float timerStart = 0.0f;  // seconds; a machine without a period pays nothing
};

struct AwayRule {
    int64_t minSeconds = 60;    // shorter absences pay nothing and show nothing
    int64_t maxSeconds = 7200;  // longer ones pay as much as this
};

// The seconds of absence that pay: now minus the last saved frame, 0 when the clock
// went back or the absence is shorter than the minimum, at most the maximum.
int64_t CountedSeconds(int64_t lastFrameSeconds, int64_t nowSeconds, const AwayRule& rule);

// Every whole period that fits in `seconds`, times the machine's payout, over all
// machines; never negative and never past the largest int.
int PayoutsOver(const std::vector<MachinePayout>& machines, int64_t seconds);

// The wall-clock seconds saved with a frame; false for a value that is not a whole
// number (a damaged or hand-edited save pays nothing rather than stopping the game).
bool ParseSeconds(const std::string& text, int64_t* seconds);

}  // namespace AwayEarnings
