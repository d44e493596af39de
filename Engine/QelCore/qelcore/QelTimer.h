#pragma once
// Wall-clock timer. Tests replace the clock with SetTimeSource so frame times
// are scripted and runs repeat exactly.
#include <functional>

namespace qelcore {

// Seconds on a monotonic clock. A replaced source must never go backwards.
double NowSeconds();
void SetTimeSource(std::function<double()> source); // empty = the real clock
void SleepMs(unsigned ms);

class CTimer {
public:
    CTimer();
    virtual ~CTimer() = default;
    void ZeroTimer();             // restarts the elapsed-time measurement
    double GetElapsedTime();      // seconds since the previous call or restart
    double GetAbsoluteTime() const; // seconds since construction

private:
    double mStart;
    double mLast;
};

} // namespace qelcore
