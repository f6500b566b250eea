#include "engine/FramePacer.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kStart = 5000 * kMs;

struct PeriodCase {
    double rate;
    std::optional<int> period_ms;
};

}  // namespace

TEST(FramePacerTest, PeriodFollowsTheRateAndOddRatesSetNoPace)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double denormal = std::numeric_limits<double>::denorm_min();
    const int longest = std::numeric_limits<int>::max();
    const PeriodCase cases[] = {
        {30.0, 33},
        {150.0, 6},
        {7.0, 142},
        {0.3, 3333},
        {1000.0, 1},
        {2000.0, 0},
        {0.0, std::nullopt},
        {-0.0, std::nullopt},
        {-30.0, std::nullopt},
        {nan, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        // However slow, a positive rate paces, at most at the longest period.
        {0.01, 100000},
        {1000.0 / 2147483647.0, longest},
        {1000.0 / 2147483648.0, longest},
        {1e-7, longest},
        {1e-12, longest},
        {denormal, longest},
    };
    for (const PeriodCase& c : cases)
        EXPECT_EQ(FramePacer::PeriodMs(c.rate), c.period_ms) << "rate " << c.rate;
}

TEST(FramePacerTest, PassesOnTimeWaitUntilTheNextSlot)
{
    const struct {
        double rate;
        std::int64_t period_ns;
    } cases[] = {{30.0, 33 * kMs}, {150.0, 6 * kMs}, {7.0, 142 * kMs}};
    for (const auto& c : cases) {
        FramePacer pacer;
        pacer.Restart(kStart);
        EXPECT_EQ(pacer.Advance(kStart + kMs, c.rate, true), kStart + c.period_ns);
        // Woken at the slot: the next one follows a full period later.
        EXPECT_EQ(pacer.Advance(kStart + c.period_ns, c.rate, true), kStart + 2 * c.period_ns);
    }
}

TEST(FramePacerTest, RatesThatSetNoPaceNeverDelay)
{
    const double rates[] = {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (double rate : rates) {
        FramePacer pacer;
        pacer.Restart(kStart);
        EXPECT_EQ(pacer.Advance(kStart, rate, true), std::nullopt) << "rate " << rate;
        EXPECT_EQ(pacer.Advance(kStart + 1, rate, true), std::nullopt) << "rate " << rate;
    }
}

// A rate too slow for its period to fit an int keeps the limit: the pass waits the longest
// period, with no overflow of the schedule, and keeps waiting after it.
TEST(FramePacerTest, RatesFarBelowTheRangeWaitTheLongestPeriod)
{
    const std::int64_t longest_ns = std::numeric_limits<int>::max() * kMs;
    for (double rate : {1e-7, 1e-12, 1e-300, std::numeric_limits<double>::denorm_min()}) {
        FramePacer pacer;
        pacer.Restart(kStart);
        EXPECT_EQ(pacer.Advance(kStart + kMs, rate, true), kStart + longest_ns) << "rate " << rate;
        EXPECT_EQ(pacer.Advance(kStart + longest_ns, rate, true), kStart + 2 * longest_ns) << "rate " << rate;
    }
}

TEST(FramePacerTest, LatePassRestartsTheScheduleFromNow)
{
    FramePacer pacer;
    pacer.Restart(kStart);
    const std::int64_t late = kStart + 100 * kMs;
    EXPECT_EQ(pacer.Advance(late, 30.0, true), std::nullopt);
    // Paced from the late pass's end, not hurrying to make up the missed slots.
    EXPECT_EQ(pacer.Advance(late + kMs, 30.0, true), late + 33 * kMs);
}

TEST(FramePacerTest, LimitOffNeverWaitsAndSwitchingItOnCausesNoBurst)
{
    FramePacer pacer;
    pacer.Restart(kStart);
    std::int64_t now = kStart;
    for (int pass = 0; pass < 5; ++pass) {
        now += kMs;
        EXPECT_EQ(pacer.Advance(now, 30.0, false), std::nullopt);
    }
    EXPECT_EQ(pacer.Advance(now + kMs, 30.0, true), now + 33 * kMs);
}
