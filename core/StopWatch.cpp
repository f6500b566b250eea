#include "core/StopWatch.h"

#include "core/HighResolutionTimer.h"

namespace {
// Made during static initialisation of every program that times anything, so a missing
// high-resolution counter is reported at start-up.
const HighResolutionTimer startup_timer;
}  // namespace

StopWatch::StopWatch() : start_(boost::chrono::steady_clock::now()) {}

double StopWatch::GetElapsedSeconds() const
{
    return GetElapsedSeconds(boost::chrono::steady_clock::now());
}

void StopWatch::Restart()
{
    Restart(boost::chrono::steady_clock::now());
}

double StopWatch::GetElapsedSeconds(boost::chrono::steady_clock::time_point now) const
{
    const boost::chrono::nanoseconds elapsed = now - start_;
    return static_cast<double>(elapsed.count()) / 1e9;
}

void StopWatch::Restart(boost::chrono::steady_clock::time_point now)
{
    start_ = now;
}
