/*
 * Paces a connection's passes by keeping one absolute deadline, moving it one
 * truncated-millisecond period forward per pass, or back to now when the pass is late, unpaced or
 * not limited.
 */
#include "engine/FramePacer.h"

#include <cmath>
#include <limits>

std::optional<int> FramePacer::PeriodMs(double frames_per_second)
{
    if (!std::isfinite(frames_per_second) || frames_per_second <= 0.0)
        return std::nullopt;
    // However slow, a rate keeps the limit on: its period is at most the longest an int holds.
    constexpr int kLongestMs = std::numeric_limits<int>::max();
    const double period = 1000.0 / frames_per_second;
    // The negated comparison also catches a period beyond int, as at 1e-7 fps, which gives 1e10
    // ms.
    if (!(period < static_cast<double>(kLongestMs)))
        return kLongestMs;
    return static_cast<int>(period);
}

void FramePacer::Restart(std::int64_t now_ns)
{
    next_frame_ns_ = now_ns;
}

std::optional<std::int64_t> FramePacer::Advance(std::int64_t now_ns, double frames_per_second, bool limit)
{
    const std::optional<int> period_ms = PeriodMs(frames_per_second);
    if (!period_ms) {
        next_frame_ns_ = now_ns;
        return std::nullopt;
    }
    // At 30 fps the period is 33 ms, so the deadline moves 33,000,000 ns past the previous one.
    const std::int64_t target = next_frame_ns_ + static_cast<std::int64_t>(*period_ms) * 1000000;
    if (target < now_ns || !limit) {
        next_frame_ns_ = now_ns;
        return std::nullopt;
    }
    next_frame_ns_ = target;
    return target;
}
