/*
 * Gives the time in seconds, from the steady clock or from a source set in its place, and measures
 * spans of it.
 */
#include "qelcore/QelTimer.h"

#include <chrono>
#include <thread>

namespace qelcore {

namespace {
std::function<double()> g_TimeSource;
}

double NowSeconds()
{
    if (g_TimeSource) return g_TimeSource();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SetTimeSource(std::function<double()> source) { g_TimeSource = std::move(source); }

void SleepMs(unsigned ms)
{
    if (g_TimeSource) return; // scripted time does not wait
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

CTimer::CTimer() : mStart(NowSeconds()), mLast(mStart) {}

void CTimer::ZeroTimer() { mLast = NowSeconds(); }

// Measures from the call before, or from ZeroTimer, and starts the next span. A source that runs
// backwards gives 0 and not a negative step.
double CTimer::GetElapsedTime()
{
    double now = NowSeconds();
    double dt = now - mLast;
    mLast = now;
    return dt < 0 ? 0 : dt;
}

double CTimer::GetAbsoluteTime() const { return NowSeconds() - mStart; }

} // namespace qelcore
